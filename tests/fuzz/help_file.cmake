radpack_add_fuzzer(help_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/help_file.cpp LIBS tv)
