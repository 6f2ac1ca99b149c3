// What a module file carries for the host: entry points, the exported-name
// section, the tag section and the module-information variables.
//
// Modules are compiled with -fno-toplevel-reorder, so the names below land in
// .rtapi_export, and the variables in .modinfo, in the order the source
// declares them. The build defines FRAME_MODULE_NAME (the module and component
// name) and FRAME_ACCESSOR (the pin model).
#pragma once

#include "frame/component.hpp"

#define FRAME_STR_(x) #x
#define FRAME_STR(x) FRAME_STR_(x)

// One exported name in .rtapi_export: NUL-terminated, on a 4-byte boundary.
#define FRAME_EXPORT_NAME(name)                                                                    \
    __asm__(".pushsection .rtapi_export,\"aw\",%progbits\n.balign 4\n.asciz \"" name "\"\n.popsection\n");

// Tags read back by the runtime (get_caps): "HAL=1", and in accessor builds
// "HAL=HC_SMP_SAFE" after it.
#define FRAME_TAGS_CLASSIC()                                                                       \
    __asm__(".pushsection .rtapi_tags,\"a\",%progbits\n.balign 4\n.asciz \"HAL=1\"\n.popsection\n");
#define FRAME_TAGS_ACCESSOR()                                                                      \
    __asm__(".pushsection .rtapi_tags,\"a\",%progbits\n.balign 4\n.asciz \"HAL=1\"\n"              \
            ".balign 4\n.asciz \"HAL=HC_SMP_SAFE\"\n.popsection\n");
#if FRAME_ACCESSOR
#define FRAME_TAGS() FRAME_TAGS_ACCESSOR()
#else
#define FRAME_TAGS() FRAME_TAGS_CLASSIC()
#endif

#define FRAME_MODINFO_ATTR __attribute__((section(".modinfo"), used))

// Module-information texts: rtapi_info_author, _description, _license.
#define FRAME_MODINFO(field, text)                                                                 \
    FRAME_EXPORT_NAME("rtapi_info_" #field)                                                        \
    extern "C" { FRAME_MODINFO_ATTR const char *rtapi_info_##field = text; }

// A module parameter: the host stores its value in `var` before rtapi_app_main.
#define FRAME_MODULE_PARAM(var, type_code, description)                                            \
    FRAME_EXPORT_NAME("rtapi_info_type_" #var)                                                     \
    FRAME_EXPORT_NAME("rtapi_info_address_" #var)                                                  \
    FRAME_EXPORT_NAME("rtapi_info_description_" #var)                                              \
    extern "C" { FRAME_MODINFO_ATTR const char *rtapi_info_type_##var = type_code; }                   \
    extern "C" { FRAME_MODINFO_ATTR void *rtapi_info_address_##var = (void *)&var; }                   \
    extern "C" { FRAME_MODINFO_ATTR const char *rtapi_info_description_##var = description; }

// An instance parameter: the host stores its value before each instantiate.
#define FRAME_INSTANCE_PARAM(name, var, type_code, description)                                    \
    FRAME_EXPORT_NAME("rtapi_instinfo_type_" #name)                                                \
    FRAME_EXPORT_NAME("rtapi_instinfo_address_" #name)                                             \
    FRAME_EXPORT_NAME("rtapi_instinfo_description_" #name)                                         \
    extern "C" { FRAME_MODINFO_ATTR const char *rtapi_instinfo_type_##name = type_code; }              \
    extern "C" { FRAME_MODINFO_ATTR void *rtapi_instinfo_address_##name = (void *)&(var); }            \
    extern "C" { FRAME_MODINFO_ATTR const char *rtapi_instinfo_description_##name = description; }

// The component name and the entry points' exported names.
#define FRAME_MODULE_NAME_DEF() const char frame::component_name[] = FRAME_MODULE_NAME;
#define FRAME_ENTRY_NAMES()                                                                        \
    FRAME_EXPORT_NAME("rtapi_app_main")                                                            \
    FRAME_EXPORT_NAME("rtapi_app_exit")
// The runtime's two small-file calls come last in every module.
#define FRAME_EXPORTS_END()                                                                        \
    FRAME_EXPORT_NAME("rtapi_fs_read")                                                             \
    FRAME_EXPORT_NAME("rtapi_fs_write")

// A hand-written module without module parameters: the export names, the
// component name and the entry points, which call `main_fn` and `exit_fn`.
#define FRAME_HANDWRITTEN_MODULE(main_fn, exit_fn)                                                 \
    FRAME_ENTRY_NAMES()                                                                            \
    FRAME_EXPORTS_END()                                                                            \
    FRAME_MODULE_NAME_DEF()                                                                        \
    extern "C" int rtapi_app_main(void) { return main_fn(); }                                     \
    extern "C" void rtapi_app_exit(void) { exit_fn(); }

// Entry points of a generated module for the declaration `decl`.
#define FRAME_GENERATED_ENTRIES(decl)                                                              \
    FRAME_MODULE_NAME_DEF()                                                                        \
    FRAME_TAGS()                                                                                   \
    extern "C" int rtapi_app_main(void) { return frame::generated<decl>::app_main(); }             \
    extern "C" void rtapi_app_exit(void) { frame::app_exit(); }

// A generated module without instance parameters.
#define FRAME_MODULE(decl)                                                                         \
    static_assert(decl.pincount.max == 0, "use FRAME_MODULE_PINCOUNT");                            \
    FRAME_ENTRY_NAMES()                                                                            \
    FRAME_EXPORTS_END()                                                                            \
    FRAME_GENERATED_ENTRIES(decl)

// A generated module with the instance parameter pincount, described by
// `description`.
#define FRAME_MODULE_PINCOUNT_DESC(decl, description)                                              \
    static_assert(decl.pincount.max > 0, "declare with_pincount(default, maximum)");               \
    FRAME_INSTANCE_PARAM(pincount, frame::generated<decl>::pincount, "i", description)             \
    FRAME_ENTRY_NAMES()                                                                            \
    FRAME_EXPORTS_END()                                                                            \
    FRAME_GENERATED_ENTRIES(decl)
#define FRAME_MODULE_PINCOUNT(decl) FRAME_MODULE_PINCOUNT_DESC(decl, "")
