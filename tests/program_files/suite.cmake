# Program files: exported compatibility calls, needed libraries and, on ARM,
# the instructions of the accessor pin model.
set(check_program ${CMAKE_CURRENT_LIST_DIR}/check_program.sh)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(program_objdump arm-linux-gnueabihf-objdump)
  set(program_arch arm)
else()
  set(program_objdump objdump)
  set(program_arch native)
endif()
add_test(NAME program_file_uio_poke
  COMMAND sh ${check_program} $<TARGET_FILE:uio_poke> ${program_arch} ${program_objdump} "${SANITIZE}" plain
          librtapi_program_client.so.0 libbuild_constants.so libsettings_reader.so)
add_test(NAME program_file_nonzero_holdv2
  COMMAND sh ${check_program} $<TARGET_FILE:nonzero_holdv2> ${program_arch} ${program_objdump} "${SANITIZE}" accessor
          libhal_program_client.so.0 librtapi_program_client.so.0 libbuild_constants.so libsettings_reader.so)
