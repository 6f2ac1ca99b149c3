# Program files: needed libraries and, on ARM, the instructions of the
# accessor pin model; and (in plain builds, as a sanitizer runtime adds
# exports of its own) exactly the nine compatibility calls exported.
set(check_program ${CMAKE_CURRENT_LIST_DIR}/check_program.sh)
add_test(NAME program_file_uio_poke
  COMMAND sh ${check_program} $<TARGET_FILE:uio_poke> ${arch} ${objdump} "${SANITIZE}" plain
          librtapi_program_client.so.0 libbuild_constants.so libsettings_reader.so)
add_test(NAME program_file_nonzero_holdv2
  COMMAND sh ${check_program} $<TARGET_FILE:nonzero_holdv2> ${arch} ${objdump} "${SANITIZE}" accessor
          libhal_program_client.so.0 librtapi_program_client.so.0 libbuild_constants.so libsettings_reader.so)
if(NOT SANITIZE)
  set(compat_exports check_rtapi_config_open get_rtapi_param get_rtapi_config rtapi_fs_write rtapi_fs_read
      get_elf_section get_caps get_cap rtapi_get_tags)
  foreach(p uio_poke nonzero_holdv2)
    add_test(NAME ${p}_exports
      COMMAND sh ${PROJECT_SOURCE_DIR}/tests/programs/check_exports.sh $<TARGET_FILE:${p}> ${compat_exports})
  endforeach()
endif()
