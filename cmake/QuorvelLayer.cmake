# quorvel_layer(<target> <folder> SOURCES <files...> [LINKS <targets...>])
#
# One static library per layer folder of src/. Sources name their includes by folder
# ("engine/Engine.h"), but the include root is not src/ itself: each layer gets a root of its own
# in the build tree holding only its folder (a link to src/<folder>), and passes it on to those who
# link it. A library therefore sees the headers of its own layer and of the layers it links, and
# an include that reaches a layer above it fails to build.
function(quorvel_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS")
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} STATIC ${arg_SOURCES})
  quorvel_warnings(${target})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
endfunction()
