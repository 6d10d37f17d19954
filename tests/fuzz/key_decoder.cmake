radpack_add_fuzzer(key_decoder SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/key_decoder.cpp LIBS tv_platform)
