radpack_add_fuzzer(database_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/database_text.cpp LIBS database)
