radpack_add_fuzzer(database_writer SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/database_writer.cpp LIBS database)
