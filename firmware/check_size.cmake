# cmake -DIMAGE=<file> -DSIZE=<bytes> -P check_size.cmake
# Fails (and removes the file, so the next build retries) unless IMAGE has exactly SIZE bytes.
file(SIZE "${IMAGE}" actual)
if(NOT actual EQUAL SIZE)
  file(REMOVE "${IMAGE}")
  message(FATAL_ERROR "${IMAGE}: ${actual} bytes, expected ${SIZE}")
endif()
