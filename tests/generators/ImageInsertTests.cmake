target_sources(test_generators PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_image_insert.cpp)
