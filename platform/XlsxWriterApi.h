#pragma once
#include <xlsxwriter.h>

// libxlsxwriter, reached through this table rather than linked.
//
// libxlsxwriter writes its zip through the system minizip, and QuaZip (our
// archives, the .xlsx reader) carries its own copy of minizip's functions
// under the same names but taking other arguments. Linked into one program,
// whichever comes first serves both, and the other crashes at its first zip
// call. Loaded here on its own with its own symbols first (RTLD_DEEPBIND),
// libxlsxwriter keeps its minizip and QuaZip keeps its copy.
//
//   const XlsxWriterApi *x = XlsxWriterApi::get();
//   if (!x) return fail("no libxlsxwriter");
//   lxw_workbook *book = x->workbook_new(path);
struct XlsxWriterApi {
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_font_name) format_set_font_name;
    decltype(&::format_set_text_wrap) format_set_text_wrap;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::worksheet_merge_range) worksheet_merge_range;
    decltype(&::worksheet_right_to_left) worksheet_right_to_left;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::lxw_strerror) lxw_strerror;

    // The loaded library's table; nullptr when it cannot be loaded.
    static const XlsxWriterApi *get();
};
