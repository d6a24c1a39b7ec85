# velmora_window_icon(TARGET ICON): builds the PNG sizes of dist/icons'
# ICON into the program TARGET as the resources
# :/icons/hicolor/<N>x<N>/apps/ICON.png, which ui::windowIcon() falls back
# on when the desktop's icon theme has no icon of that name that Qt draws.
function(velmora_window_icon target icon)
  set(files)
  foreach(size 16 32 48 64 128 256)
    list(APPEND files ${PROJECT_SOURCE_DIR}/dist/icons/hicolor/${size}x${size}/apps/${icon}.png)
  endforeach()
  qt_add_resources(${target} "${icon}_window_icon" PREFIX /icons
    BASE ${PROJECT_SOURCE_DIR}/dist/icons
    FILES ${files})
endfunction()
