# Runs hardening-check (TOOL) on each of FILES ('|'-separated) and accepts each line of its report
# only in the answers of the table below. NO_CANARY ('|'-separated) names files none of whose
# functions holds an array or an address-taken local, so the compiler gives them no canary.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" NO_CANARY "${NO_CANARY}")

# The control-flow line reads "no" for every binary linked against this C library: its start
# files (crti.o, crtn.o, Scrt1.o) carry no IBT/SHSTK property, so the linker gives the output
# none, and forcing it would mark their code, which has no landing pads, as protected. The
# property of our own objects is checked by the hardening_elf tests instead; the tool's verdict
# on this line is therefore ignored (--nocfprotection).
set(accepted_Control_flow_integrity "yes" "no, not found! (ignored)")
set(accepted_Position_Independent_Executable "yes")
# A shared library is position-independent by nature; the tool checks executables only.
set(accepted_Position_Independent_Executable_library "no, regular shared library (ignored)")
set(accepted_Stack_protected "yes")
set(accepted_Stack_protected_no_canary "no, not found!")
# "unknown" when the file calls no C library function that has a checked form (libffrt.so calls
# only syscall).
set(accepted_Fortify_Source_functions "yes" "yes (some protected functions found)"
  "unknown, no protectable libc functions used")
set(accepted_Read_only_relocations "yes")
set(accepted_Immediate_binding "yes")
# "unknown" when no function has a frame or an allocation larger than a page: the tool can only
# see the probe loop the compiler emits for those, and none of our functions needs one. The
# flag itself is checked in the compile units' producer strings by the hardening_elf tests.
set(accepted_Stack_clash_protection "yes" "unknown, no -fstack-clash-protection instructions found")

set(faults "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${TOOL} --nocfprotection "${file}" OUTPUT_VARIABLE report RESULT_VARIABLE rc)
  get_filename_component(name "${file}" NAME)
  string(REPLACE "\n" ";" lines "${report}")
  set(seen 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^ ([A-Za-z -]+): (.*)$")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
    set(answer "${CMAKE_MATCH_2}")
    math(EXPR seen "${seen} + 1")
    set(accepted ${accepted_${key}})
    if(name MATCHES "\\.so" AND DEFINED accepted_${key}_library)
      set(accepted ${accepted_${key}_library})
    endif()
    if(name IN_LIST NO_CANARY)
      list(APPEND accepted ${accepted_${key}_no_canary})
    endif()
    if(NOT DEFINED accepted_${key})
      list(APPEND faults "${name}: unknown line '${line}'")
    elseif(NOT answer IN_LIST accepted)
      list(APPEND faults "${name}:${line}")
    endif()
  endforeach()
  if(seen LESS 7)
    list(APPEND faults "${name}: ${seen} lines in the report (exit ${rc}):\n${report}")
  endif()
  message(STATUS "${report}")
endforeach()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "hardening-check:\n  ${faults}")
endif()
