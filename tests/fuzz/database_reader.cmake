radpack_add_fuzzer(database_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/database_reader.cpp LIBS database)
