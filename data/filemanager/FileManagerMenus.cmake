# SPDX-License-Identifier: GPL-3.0-or-later
# The file managers' "Convert with Bildorax" menus on selected images and folders, one entry per
# shipped recipe (Nautilus asks bildorax-batch --list-recipes, so it also offers the user's own),
# each running bildorax-convert with the recipe and the selected names as arguments of their
# own. Made from the recipes' names and descriptions; installed where Dolphin, Nemo and
# Nautilus read them, Thunar's as a snippet for ~/.config/Thunar/uca.xml.
set(BILDORAX_BATCH ${CMAKE_INSTALL_FULL_BINDIR}/bildorax-batch)
set(BILDORAX_CONVERT ${CMAKE_INSTALL_FULL_LIBEXECDIR}/bildorax/bildorax-convert)
set(menus ${CMAKE_CURRENT_BINARY_DIR}/filemanager)
set(DOLPHIN_ACTIONS "")
set(DOLPHIN_ACTION_GROUPS "")
set(THUNAR_ACTIONS "")
set(nemo_actions "")
foreach(recipe ${bildorax_recipes})
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/recipes/${recipe}.toml described
         REGEX "^description = \"")
    string(REGEX REPLACE "^description = \"(.*)\"$" "\\1" description "${described}")
    set(exec "${BILDORAX_CONVERT} ${recipe} %F")
    string(APPEND DOLPHIN_ACTIONS "${recipe};")
    string(APPEND DOLPHIN_ACTION_GROUPS
           "\n[Desktop Action ${recipe}]\nName=${description}\nIcon=bildorax\nExec=${exec}\n")
    file(WRITE ${menus}/bildorax-${recipe}.nemo_action
         "[Nemo Action]\n"
         "Name=Convert with Bildorax: ${description}\n"
         "Comment=bildorax-convert ${recipe}\n"
         "Exec=${exec}\n"
         "Icon-Name=bildorax\n"
         "Selection=notnone\n"
         "Mimetypes=image/*;inode/directory;\n")
    list(APPEND nemo_actions ${menus}/bildorax-${recipe}.nemo_action)
    string(APPEND THUNAR_ACTIONS
           "  <action>\n"
           "    <icon>bildorax</icon>\n"
           "    <name>Convert with Bildorax: ${description}</name>\n"
           "    <unique-id>bildorax-${recipe}</unique-id>\n"
           "    <command>${exec}</command>\n"
           "    <description>bildorax-convert ${recipe}</description>\n"
           "    <patterns>*</patterns>\n"
           "    <directories/>\n"
           "    <image-files/>\n"
           "  </action>\n")
endforeach()
configure_file(filemanager/bildorax-dolphin.desktop.in ${menus}/bildorax.desktop @ONLY)
configure_file(filemanager/thunar-uca.xml.in ${menus}/thunar-uca.xml @ONLY)
configure_file(filemanager/bildorax-nautilus.py.in ${menus}/bildorax.py @ONLY)
configure_file(filemanager/bildorax-convert.in ${menus}/bildorax-convert @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
install(PROGRAMS ${menus}/bildorax-convert DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/bildorax)
install(FILES ${menus}/bildorax.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)
install(FILES ${nemo_actions} DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
install(FILES ${menus}/bildorax.py DESTINATION ${CMAKE_INSTALL_DATADIR}/nautilus-python/extensions)
install(FILES ${menus}/thunar-uca.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/bildorax)
