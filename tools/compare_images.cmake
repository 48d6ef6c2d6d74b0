# Compares the files written by make-images (GENERATED) with the committed
# ones (COMMITTED); fails on the first difference.
foreach(name image1.idx image1.pal image2.idx image2.pal image3.idx image3.pal warpmap.bin tile.bin)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name}: make-images output differs from assets/${name}")
  endif()
endforeach()
