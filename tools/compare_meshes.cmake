# Compares the files written by make-meshes (GENERATED) with the committed
# ones (COMMITTED); fails on the first difference.
foreach(name mesh6.bin mesh7.bin mesh9.bin mesh10.bin mesh11.bin mesh12.bin texcoords10.bin texcoords11.bin)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name}: make-meshes output differs from assets/${name}")
  endif()
endforeach()
