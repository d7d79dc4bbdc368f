# One build step per recipe: content/Audio/Sound/<Name>.json -> Music/Sound/<Name>.wav and
# content/Audio/BGM/<Name>.json -> Music/BGM/<Name>.mp3 under the build's content root. Every
# recipe also depends on the shared patches (content/Audio/Instruments.json).
set(_audio_src ${PROJECT_SOURCE_DIR}/content/Audio)
set(_audio_out ${PROJECT_BINARY_DIR}/content/Assets/AddressableAssets/Music)
set(_patches ${_audio_src}/Instruments.json)
file(GLOB _sound_recipes CONFIGURE_DEPENDS ${_audio_src}/Sound/*.json)
file(GLOB _music_recipes CONFIGURE_DEPENDS ${_audio_src}/BGM/*.json)

set(_audio_outputs)
foreach(_pair "Sound;wav;${_sound_recipes}" "BGM;mp3;${_music_recipes}")
  list(POP_FRONT _pair _group _ext)
  foreach(_recipe ${_pair})
    get_filename_component(_name ${_recipe} NAME_WE)
    set(_out ${_audio_out}/${_group}/${_name}.${_ext})
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_audio_out}/${_group}
      COMMAND sudsy_synth --patches ${_patches} --recipe ${_recipe} --out ${_out}
      DEPENDS sudsy_synth ${_recipe} ${_patches}
      COMMENT "Synthesising ${_group}/${_name}.${_ext}"
      VERBATIM)
    list(APPEND _audio_outputs ${_out})
  endforeach()
endforeach()

add_custom_target(sudsy_audio_content ALL DEPENDS ${_audio_outputs})
add_dependencies(sudsy sudsy_audio_content)
set_property(GLOBAL PROPERTY SUDSY_AUDIO_OUTPUTS ${_audio_outputs})

# The content tree's catalog must list these files. Whoever assembles the content tree offers
# sudsy_add_generated_content; it is defined later in the configure run, so the hand-over waits
# for the end of the top-level directory.
function(sudsy_hand_over_audio_content)
  get_property(_outputs GLOBAL PROPERTY SUDSY_AUDIO_OUTPUTS)
  if(COMMAND sudsy_add_generated_content)
    sudsy_add_generated_content(TARGET sudsy_audio_content OUTPUTS ${_outputs})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL sudsy_hand_over_audio_content)
