# The Windows build's flags and kx_add_windows_program(), which makes each
# file we ship: a program or a DLL with its sources, resources, manifest,
# icons and link flags.

# Small, self-contained PE32 files: no C++ runtime pieces, the C runtime
# linked statically, no link timestamp, so two builds give the same bytes.
# Without -fno-ipa-sra every file that appends to a Buf would get a private
# copy of the append. Every Windows target links kx_windows: the programs
# and the DLL here, our libraries and the tests' stand-ins through common
# (the stand-ins that use nothing of common by name).
add_library(kx_windows INTERFACE)
target_compile_options(kx_windows INTERFACE -Os -ffunction-sections -fdata-sections -fno-exceptions
                       -fno-rtti -fno-asynchronous-unwind-tables -fno-ipa-sra
                       -fno-threadsafe-statics -Wall -Wextra)
target_link_options(kx_windows INTERFACE -static -s -Wl,--gc-sections -Wl,--no-insert-timestamp)

set(KX_PROGRAM_RC_IN ${CMAKE_CURRENT_LIST_DIR}/program.rc.in)
set(KX_PROGRAM_MANIFEST_IN ${CMAKE_CURRENT_LIST_DIR}/program.manifest.in)
set(KX_DPI_AWARE_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/dpi-aware.manifest)

# kx_read_version(version.h): KX_COMPANY, KX_INTERNAL_NAME and KX_FILE_VERSION
# ("1, 3, 0, 1") as the program's version.h defines them, in the caller's scope.
function(kx_read_version header)
    foreach(name KX_COMPANY KX_INTERNAL_NAME KX_FILE_VERSION)
        file(STRINGS ${header} define REGEX "^#define ${name} ")
        string(REGEX REPLACE "^#define ${name} +\"?([^\"]*)\"?$" "\\1" value "${define}")
        if(NOT value)
            message(FATAL_ERROR "${header} defines no ${name}")
        endif()
        set(${name} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()

# kx_add_windows_program(TARGET [WIN32 | SHARED] [DPI_AWARE]
#                        SOURCES source... RESOURCES file.rc
#                        [LIBRARIES library...] [LINK_OPTIONS option...]
#                        [OUTPUT_NAME name])
#
# A console program, a windowed one (WIN32) or a DLL (SHARED), built into
# KX_BIN_DIR. The resource script includes the folder's version.h and
# common/version.rc2 for its version block; the icons it names are the .ico
# files of the folder's icons/. A program gets its manifest, made from
# cmake/program.manifest.in with the name and version of its version.h
# (DPI_AWARE: with cmake/dpi-aware.manifest), ahead of its resource script,
# language neutral, as Windows looks it up.
function(kx_add_windows_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WIN32;SHARED;DPI_AWARE" "RESOURCES;OUTPUT_NAME"
                          "SOURCES;LIBRARIES;LINK_OPTIONS")
    if(arg_SHARED)
        add_library(${target} SHARED ${arg_SOURCES})
        # A DLL's subsystem is the windowed one; an image base drawn from the
        # output path would differ from one build tree to the next.
        target_link_options(${target} PRIVATE -Wl,--subsystem,windows -Wl,--disable-auto-image-base)
        set_target_properties(${target} PROPERTIES PREFIX "")
    else()
        if(arg_WIN32)
            add_executable(${target} WIN32 ${arg_SOURCES})
        else()
            add_executable(${target} ${arg_SOURCES})
        endif()
        # Terminal-server aware: on a Remote Desktop server Windows does not
        # remap the program's system-folder and registry accesses per user.
        # (A DLL takes no such flag: Windows reads the program's.)
        target_link_options(${target} PRIVATE -Wl,--tsaware)
    endif()
    if(arg_OUTPUT_NAME)
        string(REGEX MATCH "[^.]+$" suffix ${arg_OUTPUT_NAME})
        string(REGEX REPLACE "\\.[^.]+$" "" name ${arg_OUTPUT_NAME})
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .${suffix})
    endif()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KX_BIN_DIR})
    target_link_libraries(${target} PRIVATE kx_windows ${arg_LIBRARIES})
    target_link_options(${target} PRIVATE ${arg_LINK_OPTIONS})

    set(rc ${CMAKE_CURRENT_SOURCE_DIR}/${arg_RESOURCES})
    file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icons/*.ico)
    set(depends ${icons})
    if(NOT arg_SHARED)
        kx_read_version(${CMAKE_CURRENT_SOURCE_DIR}/version.h)
        set(company ${KX_COMPANY})
        set(internal_name ${KX_INTERNAL_NAME})
        string(REGEX REPLACE " *, *" "." version "${KX_FILE_VERSION}")
        set(settings "")
        if(arg_DPI_AWARE)
            file(READ ${KX_DPI_AWARE_MANIFEST} settings)
        endif()
        set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
        configure_file(${KX_PROGRAM_MANIFEST_IN} ${manifest} @ONLY)
        set(resources ${rc})
        set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
        configure_file(${KX_PROGRAM_RC_IN} ${rc} @ONLY)
        list(APPEND depends ${manifest} ${resources})
    endif()
    target_sources(${target} PRIVATE ${rc})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/icons
                               ${CMAKE_SOURCE_DIR}/common)
    # What the resource compiler reads besides #include files: icons, the manifest.
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${depends})
endfunction()
