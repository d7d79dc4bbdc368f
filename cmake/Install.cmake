# cmake --install: the executable in bin/, the content root in share/sudsy/content (where the
# game looks from bin/), the icon theme, the .desktop file and the AppStream metadata. The
# folders are fixed: the game finds its content as ../share/sudsy/content from its own folder.
install(TARGETS sudsy RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/ DESTINATION share/sudsy/content
        PATTERN ".stamp" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SUDSY_DESKTOP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SUDSY_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
