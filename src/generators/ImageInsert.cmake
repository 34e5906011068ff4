# The Image Insertion dialog and its tag functions, on the image layer.
target_sources(pexora_generators PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageTag.cpp ${CMAKE_CURRENT_LIST_DIR}/ImageTag.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageInsertDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/ImageInsertDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageInsertInstall.cpp)
target_link_libraries(pexora_generators PUBLIC pexora_imaging)
