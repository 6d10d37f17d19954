radpack_add_fuzzer(pack_writer SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pack_writer.cpp LIBS pack)
