# The viewer's Qt-free core: its settings file and its text work on a
# collection (search, edit log, text exports).
add_library(velmora_viewer_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/viewer_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_text.cpp
)
target_link_libraries(velmora_viewer_core PUBLIC velmora_generator)
