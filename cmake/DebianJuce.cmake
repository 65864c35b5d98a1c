# What Debian's JUCE packaging leaves to the project.

# Debian builds JUCE against the system codecs and curl but does not link them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUTORA_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libcurl)

# FFTW (single precision) behind juce::dsp::FFT: the microphone section's convolution spends
# most of its time in transforms, and JUCE's own fallback transform is several times slower.
# Linked at build time rather than opened by name at run time, so the plug-in never depends on
# the development package's unversioned library link.
# Its threads library brings the planner lock that several plug-in binaries in one process share.
pkg_check_modules(LUTORA_FFTW REQUIRED IMPORTED_TARGET fftw3f)
find_library(LUTORA_FFTW_THREADS fftw3f_threads REQUIRED)

# The VST2 interface comes from fst-dev. JUCE expects the SDK's folder layout, and the VST3
# wrapper also wants the SDK's fxBank record for its VST2-compatible state header, which
# Debian does not ship: assemble the layout in the build tree from fst and our own record.
set(LUTORA_VST2_SDK "${CMAKE_BINARY_DIR}/vst2sdk")
set(_vst2x "${LUTORA_VST2_SDK}/pluginterfaces/vst2.x")
file(MAKE_DIRECTORY "${_vst2x}")
foreach(_header aeffect.h aeffectx.h fst.h)
    file(CREATE_LINK "/usr/include/pluginterfaces/fst/${_header}" "${_vst2x}/${_header}" SYMBOLIC)
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/platform/vst2/vstfxstore.h" "${_vst2x}/vstfxstore.h" COPYONLY)
juce_set_vst2_sdk_path("${LUTORA_VST2_SDK}")

# JUCE 7.0.5 declares a template constructor (AudioPluginInstance from a channel-layout array)
# whose body newer clang rejects although nothing instantiates it; with this flag clang parses
# template bodies where they are used. Only the real-time sanitizer tree builds with clang.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fdelayed-template-parsing>)
endif()

# Settings every JUCE compile of this project shares.
set(LUTORA_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_MODAL_LOOPS_PERMITTED=1)   # lets tests and the renderer pump the message loop

# Lets an executable use a JUCE static library (the plug-in's shared code) without
# compiling the modules again: same includes, same definitions, link the archive.
function(lutora_use_juce_library target library)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_OPTIONS>)
    target_link_libraries(${target} PRIVATE ${library})
endfunction()
