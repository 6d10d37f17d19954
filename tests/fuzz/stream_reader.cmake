radpack_add_fuzzer(stream_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/stream_reader.cpp LIBS tv)
