radpack_add_fuzzer(pack_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pack_reader.cpp LIBS pack)
