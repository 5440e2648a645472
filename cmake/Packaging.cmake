# The Debian package of the program and the tool: `cpack -G DEB` in a built tree
# (scripts/make-deb configures, builds and packs). The libraries come from dpkg-shlibdeps; what
# the program loads without linking it (Qt's platform plugins and translations, the Japanese
# fonts) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavimo)
set(CPACK_PACKAGE_VENDOR "Tavimo")
set(CPACK_PACKAGE_CONTACT "Tavimo maintainers <maintainers@users.noreply.c-seed-f2557280.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese household account book")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tavimo (タビモ家計簿) books every purchase and every receipt of money item by item in one\n"
    "book file, under goods names kept in a category tree that several books may share. From\n"
    "the book it builds summaries, charts, budgets and a holiday calendar with plans. It\n"
    "imports bank statements, backs the book up at every close and recovers it after an\n"
    "unclean end. The command-line tool tavimo-cli inspects and changes books for scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk")
# They keep the menu, the file types and the icons current when the package comes and goes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, hicolor-icon-theme")
set(CPACK_STRIP_FILES ON)
include(CPack)
