# Compares the files a generator (TOOL) wrote into GENERATED with the
# committed ones in COMMITTED; FILES is a comma-separated list. Fails on the
# first difference.
string(REPLACE "," ";" names "${FILES}")
foreach(name ${names})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name}: ${TOOL} output differs from assets/${name}")
  endif()
endforeach()
