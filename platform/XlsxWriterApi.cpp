/*
 * Loads libxlsxwriter at run time and fills a table of its function pointers on the first call to
 * get(). The table is a static inside the loading lambda, so every caller gets the same pointer,
 * or nullptr when the library or any one of its symbols is missing.
 */
#include "XlsxWriterApi.h"

#include <dlfcn.h>

const XlsxWriterApi *XlsxWriterApi::get()
{
    // The lambda runs once under C++ static initialisation; a failed load is cached as nullptr and
    // is never retried.
    static const XlsxWriterApi *loaded = []() -> const XlsxWriterApi * {
        // The versioned soname is tried first, then the unversioned name.
        void *lib = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!lib)
            lib = dlopen("libxlsxwriter.so", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!lib)
            return nullptr;
        static XlsxWriterApi api;
        bool all = true;
        // Each slot is cast to its own pointer type. The first missing symbol turns all false, but
        // the remaining names are still looked up.
        auto bind = [&](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(lib, name));
            all = all && slot;
        };
        bind(api.workbook_new, "workbook_new");
        bind(api.workbook_add_worksheet, "workbook_add_worksheet");
        bind(api.workbook_add_format, "workbook_add_format");
        bind(api.workbook_close, "workbook_close");
        bind(api.format_set_font_name, "format_set_font_name");
        bind(api.format_set_text_wrap, "format_set_text_wrap");
        bind(api.format_set_num_format, "format_set_num_format");
        bind(api.format_set_bold, "format_set_bold");
        bind(api.worksheet_merge_range, "worksheet_merge_range");
        bind(api.worksheet_right_to_left, "worksheet_right_to_left");
        bind(api.worksheet_write_number, "worksheet_write_number");
        bind(api.worksheet_write_string, "worksheet_write_string");
        bind(api.worksheet_write_datetime, "worksheet_write_datetime");
        bind(api.worksheet_set_column, "worksheet_set_column");
        bind(api.lxw_strerror, "lxw_strerror");
        return all ? &api : nullptr;
    }();
    return loaded;
}
