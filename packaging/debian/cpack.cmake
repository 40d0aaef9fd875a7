# The Debian packages (scripts/package.sh): one per install component, their library
# dependencies read off the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VENDOR "Kelvane")
set(CPACK_PACKAGE_CONTACT "Kelvane Developers <developers@kelvane.io>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# What Debian's own strip step removes too: the compiler's comments and notes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_sections.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_COMPONENTS_ALL game data editor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelvane Developers <developers@kelvane.io>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.io/")
set(CPACK_DEBIAN_PACKAGE_SOURCE kelvane)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME kelvane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# The game draws its text with these fonts; the demo game is only recommended, so that a
# player can install another game instead.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-liberation2, fonts-crosextra-carlito, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "kelvane-data (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_GAME_DESCRIPTION "adventure game framework with the demo The Dark Lighthouse
Tessary plays games made with Kelvane, a small framework for 2D adventure
games: a typed text adventure on a terminal of bitmap letters, then top-down
adventure levels where the player walks, talks to people through dialogs,
collects items, solves picture puzzles, answers a quiz and earns achievements.
Progress is saved when a level starts and when the window closes.

This package holds the game program. The demo game, The Dark Lighthouse,
is in the package kelvane-data.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME kelvane-data)
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION games)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "demo game The Dark Lighthouse for the Kelvane game program
The lighthouse has gone dark on a stormy night and its keeper is missing. Find
a way in through a typed text adventure, then explore the harbour and the
tower: talk to the people there, collect what is needed, solve picture
puzzles and answer the quiz.

This package holds the game's pictures, levels, sounds and texts. The game
program, tessary, is in the package kelvane.")

set(CPACK_DEBIAN_EDITOR_PACKAGE_NAME quillery)
set(CPACK_DEBIAN_EDITOR_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_EDITOR_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_EDITOR_PACKAGE_SUGGESTS "kelvane")
set(CPACK_DEBIAN_EDITOR_DESCRIPTION "editor for the text adventures and levels of Kelvane games
Quillery edits the text adventures that the first level of a Kelvane game
plays: keywords and their syntaxes, the replies and actions of every answer,
variables, error messages and the welcome text. It checks a document while it
is written, undoes every change and plays the adventure being edited beside
the lists. It also edits the adventure levels of a game: areas, objects,
spawn points and their scripts, drawn with the game's own pictures.

This package also holds kelvane-arc, which lists, prints and fills the
encrypted archives of Kelvane games.")

include(CPack)
