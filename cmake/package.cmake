# The Debian package: cpack -G DEB in the build folder makes
# kavrilon2_<version>_<arch>.deb of what cmake --install puts in /usr;
# dpkg-shlibdeps finds the libraries' packages, the rest is named here.
set(CPACK_PACKAGE_NAME kavrilon2)
set(CPACK_PACKAGE_VENDOR "The KAVRILON2 developers")
set(CPACK_PACKAGE_CONTACT "KAVRILON2 developers <kavrilon2@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Emulator of the Videoton TV Computer")
set(CPACK_PACKAGE_DESCRIPTION
    "KAVRILON2 emulates the Videoton TV Computer, a Hungarian 8-bit home computer built around a Z80, closely "
    "enough that its BASIC and machine-code programs run unchanged. It runs the machine's own ROM images, which "
    "the user supplies, or else a small demo firmware of its own. With tessomu, the player of the SAA1099 sound "
    "card, and tvcrun, the machine without windows for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load at run time, which dpkg-shlibdeps cannot see: the
# Qt plugins of the sound output and the desktop's window system, libsndfile
# (loaded at the first tape file), and the desktop database hooks. The video
# encoder's module in /usr/lib/kavrilon2 names its FFmpeg libraries itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsndfile1, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
