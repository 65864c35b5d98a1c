# Faults of Debian's JUCE 7.0.5 that this product cannot live with, mended in build-tree copies
# of the affected module files (the installed modules stay untouched); each patch in patches/
# says what it mends and why. The copies sit in an overlay of the module folders, made of links
# to the original files, so their relative includes still resolve. Later JUCE releases carry
# their own fixes; this file goes when the project moves to one.
set(LUTORA_JUCE_OVERLAY "${CMAKE_BINARY_DIR}/juce-patched")
find_program(LUTORA_PATCH_PROGRAM patch REQUIRED)

# Makes <overlay>/<relative> a real folder path down to the file, linking every sibling met on
# the way to the original, so that only the patched file itself differs.
function(_lutora_overlay_path relative)
    string(REPLACE "/" ";" parts "${relative}")
    list(POP_BACK parts)
    set(source "${JUCE_MODULES_DIR}")
    set(target "${LUTORA_JUCE_OVERLAY}")
    file(MAKE_DIRECTORY "${target}")

    foreach(part ${parts})
        set(source "${source}/${part}")
        set(target "${target}/${part}")
        if(IS_SYMLINK "${target}")
            file(REMOVE "${target}")
        endif()
        file(MAKE_DIRECTORY "${target}")
        file(GLOB entries LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*")
        foreach(entry ${entries})
            if(NOT EXISTS "${target}/${entry}" AND NOT IS_SYMLINK "${target}/${entry}")
                file(CREATE_LINK "${source}/${entry}" "${target}/${entry}" SYMBOLIC)
            endif()
        endforeach()
    endforeach()
endfunction()

# Applies a patch (paths relative to the modules folder) to copies of the files it names.
function(lutora_apply_juce_patch patch)
    set(patch "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/${patch}")
    file(STRINGS "${patch}" targets REGEX "^\\+\\+\\+ b/")
    list(TRANSFORM targets REPLACE "^\\+\\+\\+ b/([^\t ]*).*$" "\\1")

    set(work "${CMAKE_BINARY_DIR}/juce-patch-work")
    file(REMOVE_RECURSE "${work}")
    foreach(f ${targets})
        get_filename_component(dir "${work}/${f}" DIRECTORY)
        file(COPY "${JUCE_MODULES_DIR}/${f}" DESTINATION "${dir}")
    endforeach()

    execute_process(COMMAND "${LUTORA_PATCH_PROGRAM}" -p1 --forward --quiet -d "${work}" -i "${patch}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch} does not apply to ${JUCE_MODULES_DIR}:\n${output}")
    endif()

    foreach(f ${targets})
        _lutora_overlay_path("${f}")
        if(IS_SYMLINK "${LUTORA_JUCE_OVERLAY}/${f}")
            file(REMOVE "${LUTORA_JUCE_OVERLAY}/${f}")   # never write through a link into JUCE
        endif()
        # Copied only when changed, so a reconfigure does not rebuild what uses it.
        configure_file("${work}/${f}" "${LUTORA_JUCE_OVERLAY}/${f}" COPYONLY)
    endforeach()
    file(REMOVE_RECURSE "${work}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
endfunction()

# Makes a JUCE interface library compile its module source from the overlay.
function(lutora_use_overlay_source interface_library module_source)
    _lutora_overlay_path("${module_source}")
    get_target_property(sources ${interface_library} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/${module_source}$" "${LUTORA_JUCE_OVERLAY}/${module_source}")
    set_target_properties(${interface_library} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

# The FFTW engine behind juce::dsp::FFT and the convolution engine, compiled by everything
# that uses juce_dsp.
lutora_apply_juce_patch(juce-7.0.5-fftw.patch)
lutora_apply_juce_patch(juce-7.0.5-convolution.patch)
lutora_use_overlay_source(juce_dsp juce_dsp/juce_dsp.cpp)

# The child processes the framework starts (the desktop's dark-mode check among them), compiled
# by everything that uses juce_core: the plug-ins, the test programs and the test plug-ins.
lutora_apply_juce_patch(juce-7.0.5-childprocess.patch)
# The framework's own XML reader (the stand-alone application's settings file among what it
# reads), compiled by everything that uses juce_core.
lutora_apply_juce_patch(juce-7.0.5-xml-depth.patch)
lutora_use_overlay_source(juce_core juce_core/juce_core.cpp)

# The VST3 wrapper, compiled by the VST3 target only; its patched channel-map header is found
# first there (the template it mends is instantiated nowhere else).
function(lutora_use_patched_vst3_wrapper wrapper_target)
    lutora_apply_juce_patch(juce-7.0.5-vst3-wrapper.patch)
    lutora_use_overlay_source(juce_audio_plugin_client_VST3 juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
    target_include_directories(${wrapper_target} BEFORE PRIVATE "${LUTORA_JUCE_OVERLAY}")
endfunction()
