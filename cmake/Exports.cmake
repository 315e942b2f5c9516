# The plug-in exports exactly the names listed in the export lists of its
# parts. Each part registers its list; the plug-in turns the union into a
# linker version script, and a test compares the library's dynamic symbol
# table with the same union.
define_property(GLOBAL PROPERTY CAM_EXPORT_LISTS
  BRIEF_DOCS "Export lists of the plug-in" FULL_DOCS "One file per part, one name per line")

function(cam_add_exports list_file)
  get_filename_component(path "${list_file}" ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY CAM_EXPORT_LISTS "${path}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
endfunction()

# Reads the names of the given lists (comments after '#', blank lines ignored).
function(cam_read_exports out_var)
  set(names)
  foreach(list_file IN LISTS ARGN)
    file(STRINGS "${list_file}" lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line)
        list(APPEND names "${line}")
      endif()
    endforeach()
  endforeach()
  list(SORT names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# Writes the sorted union of the lists to <out_dir>/exports.txt and a version
# script to <out_dir>/exports.map, and links <target> with the script.
function(cam_apply_exports target out_dir)
  get_property(lists GLOBAL PROPERTY CAM_EXPORT_LISTS)
  cam_read_exports(names ${lists})
  list(JOIN names "\n" text)
  file(CONFIGURE OUTPUT "${out_dir}/exports.txt" CONTENT "${text}\n" @ONLY)
  list(JOIN names ";\n    " body)
  file(CONFIGURE OUTPUT "${out_dir}/exports.map"
    CONTENT "{\n  global:\n    ${body};\n  local:\n    *;\n};\n" @ONLY)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${out_dir}/exports.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${out_dir}/exports.map")
endfunction()
