# The application icon in the hicolor theme, scaled from the program's own 32×32 pixel art
# with nearest-neighbour sampling so the pixels stay sharp at every size.
find_program(DISCAVO_CONVERT convert REQUIRED)

set(discavo_icon_source ${PROJECT_SOURCE_DIR}/resources/icons/MAINICON.png)
set(discavo_theme_icons)
foreach(size IN ITEMS 16 32 48 64 128)
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/discavo.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${DISCAVO_CONVERT} ${discavo_icon_source} -filter point -resize ${size}x${size}
            -strip PNG32:${icon}
    DEPENDS ${discavo_icon_source}
    COMMENT "Scaling the application icon to ${size}x${size}"
    VERBATIM)
  list(APPEND discavo_theme_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(discavo_theme_icons ALL DEPENDS ${discavo_theme_icons})
