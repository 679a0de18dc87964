# The Windows Installer package of the program, built with wixl: Quillvault-3.0-x64.msi in the
# win64 tree, Quillvault-3.0-x86.msi in the win32 tree (target "installer", part of the default
# build). The package and the program share the product code QV_PRODUCT_CODE; the program looks
# up its InstallLocation under that code.
#
# The top-level CMakeLists calls qv_add_installer() once every directory is processed, because
# the package needs the program's target.
set(QV_INSTALLER_DIR ${CMAKE_CURRENT_LIST_DIR})

# The upgrade code stays the same for every version of the product.
set(QV_UPGRADE_CODE "{8270D135-D043-4F71-916C-B62675847F9C}")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QV_MSI_ARCH x64)
else()
  set(QV_MSI_ARCH x86)
endif()
set(QV_MSI_FILE
    ${CMAKE_BINARY_DIR}/Quillvault-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}-${QV_MSI_ARCH}.msi)

function(qv_add_installer)
  if(NOT TARGET Quillvault)
    message(WARNING "Installer: there is no Quillvault target, so no MSI package")
    return()
  endif()
  find_program(QV_WIXL wixl)
  find_program(QV_MSIINFO msiinfo)
  find_program(QV_MSIBUILD msibuild)
  if(NOT QV_WIXL OR NOT QV_MSIINFO OR NOT QV_MSIBUILD)
    message(FATAL_ERROR "The installer needs wixl and msiinfo (Debian packages wixl and msitools; scripts/setup.sh installs them)")
  endif()

  if(QV_MSI_ARCH STREQUAL "x64")
    set(QV_MSI_PROGRAM_FILES ProgramFiles64Folder)
    set(QV_MSI_WIN64 yes)
    set(QV_MSI_COMPONENT_GUID "{D6E1C970-C2AA-4684-A864-443175511230}")
  else()
    set(QV_MSI_PROGRAM_FILES ProgramFilesFolder)
    set(QV_MSI_WIN64 no)
    set(QV_MSI_COMPONENT_GUID "{63DB57D2-0557-44E2-B96A-FA0C8EC49C9B}")
  endif()
  set(wxs ${CMAKE_BINARY_DIR}/installer/Quillvault-${QV_MSI_ARCH}.wxs)
  configure_file(${QV_INSTALLER_DIR}/Quillvault.wxs.in ${wxs} @ONLY)

  # wixl takes file sources only as relative paths (absolute ones fail), looked up in the working
  # directory and then beside the .wxs, so the program is copied there and wixl runs there. The
  # package is written under a temporary name and gets its real name only once it is checked.
  add_custom_command(
    OUTPUT ${QV_MSI_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Quillvault> ${CMAKE_BINARY_DIR}/installer/Quillvault.exe
    COMMAND ${QV_WIXL} -a ${QV_MSI_ARCH} -o ${QV_MSI_FILE}.part ${wxs}
    COMMAND sh ${QV_INSTALLER_DIR}/grant-users.sh ${QV_MSI_FILE}.part
    COMMAND sh ${QV_INSTALLER_DIR}/check-msi.sh ${QV_MSI_FILE}.part ${QV_MSI_ARCH}
            ${QV_PRODUCT_CODE}
    COMMAND ${CMAKE_COMMAND} -E rename ${QV_MSI_FILE}.part ${QV_MSI_FILE}
    DEPENDS Quillvault ${wxs} ${QV_INSTALLER_DIR}/check-msi.sh ${QV_INSTALLER_DIR}/grant-users.sh
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/installer
    COMMENT "Building and checking the ${QV_MSI_ARCH} MSI package"
    VERBATIM)
  add_custom_target(installer ALL DEPENDS ${QV_MSI_FILE})
endfunction()
