radpack_add_fuzzer(radio_image SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/radio_image.cpp LIBS pack)
