# Turns data files into read-only objects of the program with the assembler's
# .incbin, so nothing is read from disk at run time.
#
# For a file assets/NAME.EXT the program gets the symbols
#   asset_NAME_EXT       first byte
#   asset_NAME_EXT_end   one past the last byte
# declared in the generated header "embedded_assets.h" together with
#   size_t asset_NAME_EXT_size()  and the table embeddedAssets[] (name, begin, end)
# (the latter lets a test walk every embedded file).

function(cathode_embed_assets target files)
  set(gen ${CMAKE_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${gen})
  set(asm "# generated: embedded asset files\n")
  set(hdr "// generated: embedded asset files\n#pragma once\n#include <cstddef>\n#include <cstdint>\n\n")
  set(table "")
  foreach(f ${files})
    get_filename_component(base ${f} NAME)
    string(MAKE_C_IDENTIFIER "asset_${base}" sym)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
      # WebAssembly's assembler wants its own section flags and a size for
      # every data symbol.
      file(SIZE ${f} size)
      string(APPEND asm
        "    .section .rodata.${sym},\"\",@\n"
        "    .globl ${sym}\n    .globl ${sym}_end\n    .p2align 4\n"
        "${sym}:\n    .incbin \"${f}\"\n    .size ${sym}, ${size}\n"
        "${sym}_end:\n    .int8 0\n    .size ${sym}_end, 1\n")
    else()
      string(APPEND asm
        "    .section .rodata.${sym},\"a\"\n"
        "    .global ${sym}\n    .global ${sym}_end\n    .balign 16\n"
        "${sym}:\n    .incbin \"${f}\"\n${sym}_end:\n    .byte 0\n")
    endif()
    string(APPEND hdr
      "extern \"C\" const uint8_t ${sym}[];\n"
      "extern \"C\" const uint8_t ${sym}_end[];\n"
      "inline size_t ${sym}_size() { return static_cast<size_t>(${sym}_end - ${sym}); }\n")
    string(APPEND table "    {\"${base}\", ${sym}, ${sym}_end},\n")
  endforeach()
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
    string(APPEND asm "    .section .note.GNU-stack,\"\",%progbits\n")
  endif()
  string(APPEND hdr
    "\nstruct EmbeddedAsset { const char* name; const uint8_t* begin; const uint8_t* end; };\n"
    "inline const EmbeddedAsset embeddedAssets[] = {\n${table}    {nullptr, nullptr, nullptr}\n};\n")
  file(WRITE ${gen}/embedded_assets.S.new "${asm}")
  file(WRITE ${gen}/embedded_assets.h.new "${hdr}")
  # Rewrite only on change, so an unchanged asset list does not rebuild the world.
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different
                  ${gen}/embedded_assets.S.new ${gen}/embedded_assets.S)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different
                  ${gen}/embedded_assets.h.new ${gen}/embedded_assets.h)
  add_library(${target} STATIC ${gen}/embedded_assets.S)
  # The assembler does not see the .incbin inputs: rebuild when a file changes.
  set_source_files_properties(${gen}/embedded_assets.S PROPERTIES OBJECT_DEPENDS "${files}")
  target_include_directories(${target} PUBLIC ${gen})
endfunction()
