radpack_add_fuzzer(pack_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pack_text.cpp LIBS pack)
