radpack_add_fuzzer(backup_index SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/backup_index.cpp LIBS stream)
