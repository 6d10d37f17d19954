radpack_add_fuzzer(desktop_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/desktop_file.cpp LIBS stream)
