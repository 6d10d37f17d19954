radpack_add_fuzzer(device_config SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/device_config.cpp LIBS link)
