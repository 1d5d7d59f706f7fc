// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/library/library_texts.h"

#include "core/base/text.h"

#ifndef PAGEWREN_REPORT_EMAIL
// Keeps the script source of six download functions as constants and finds the one a given script
// needs. The enum value ties the parts together: one switch maps it to the name scripts use,
// another to the source text, and the lookup tries the names in list order and returns the text of
// the first hit. Nothing is built at run time, so the views stay valid for the whole program. The
// macro can be set by the build, but must be a string literal, because it is joined with its
// neighbours inside the RSS text. A quote or backslash in it would disturb the nested script
// strings there.
#define PAGEWREN_REPORT_EMAIL "feeds@pagewren.org"
#endif

namespace pw {

namespace {

// Each text is spelled one script line per literal so that indents and
// trailing blanks stay visible. The bytes are fixed: bookmarks in the field
// rely on them, and so do the tests that compare them with reference copies.

constexpr std::string_view kDownloadHtml =
    "\r\n"
    "Download_HTML(Source, Referer, StripBefore, StripAfter, Flags) {\r\n"
    "  var Status;\r\n"
    "  Status = get_http(Source, Referer, \"\");\r\n"
    "  if (status == 1) {\r\n"
    "    if (Check_Bit(Flags, 2) > 0) {\r\n"
    "      strip_data(\"BeforeLast\", StripBefore);\r\n"
    "    } else {\r\n"
    "      strip_data(\"BeforeFirst\", StripBefore);\r\n"
    "    }\r\n"
    "    if (Check_Bit(Flags, 3) > 0) {\r\n"
    "      strip_data(\"AfterFirst\", StripAfter);\r\n"
    "    } else {\r\n"
    "      strip_data(\"AfterLast\", StripAfter);\r\n"
    "    }\r\n"
    "    if (Check_Bit(Flags, 1) > 0) {\r\n"
    "       Strip_HTML();\r\n"
    "    }\r\n"
    "    add_output(\"<html><head>%FILTER%</head><body><br><center><b>%TITLE%</b></center>"
    "<br><br>%RETRIEVED_DATA%<br>Copyright &copy;%YYYY%, %AUTHOR%.</body></html>\"); \r\n"
    "    process_output();\r\n"
    "  } else {\r\n"
    "    log_error(\"Unable to Download %TITLE% (%MM+O%-%DD+O%-%YY+O%)\");\r\n"
    "  }\r\n"
    "}";

// Makes up to three requests. With flag bit 1 set, a status of 0 leads to a changed extension and
// a new request, and if that also gives 0, the extension is exchanged once more, starting from the
// already changed address. The referer stays the same throughout. The run of blanks inside the
// first retry's line belongs to the fixed bytes.
constexpr std::string_view kDownloadImage =
    "\r\n"
    "Download_Image(Source, Referer, Flags) {\r\n"
    "  var Status;\r\n"
    "  Status=get_http(Source, Referer, \"\");\r\n"
    "  if (Check_Bit(Flags, 1) > 0) {\r\n"
    "    if (Status == 0) {\r\n"
    "      Source = Exchange_Extension(Source);      Status = get_http(Source, Referer, \"\");\r\n"
    "    }\r\n"
    "    if (Status == 0) {\r\n"
    "      Source = Exchange_Extension(Source);\r\n"
    "      Status = get_http(Source, Referer, \"\");\r\n"
    "    }\r\n"
    "  }\r\n"
    "  if (Status == 1) {\r\n"
    "    add_output(\"<html><head>%FILTER%</head><body><br><center><b>%TITLE%</b><br><br>"
    "<img src='%OUTPUTFULLNAME%'></center><br>Copyright &copy;%YYYY%, "
    "%AUTHOR%.</body></html>\");\r\n"
    "    save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\",0);\r\n"
    "  } else {\r\n"
    "    log_error(\"Unable to Download %TITLE% (%MM+O%-%DD+O%-%YY+O%)\");\r\n"
    "  }\r\n"
    "}\r\n";

// Works in two downloads: first the page, then the image found in it. Between them status is set
// back to 0, so a page without a matching tag ends in the log_error branch although the page
// itself arrived. The loop stops at an empty tag or at the first one that matches. The image
// address is combined with the page address, which also serves as the referer. Bits 1 and 2 choose
// the stripping here, whereas Download_HTML uses bits 2 and 3 for that, so flag values cannot be
// carried over from one to the other.
constexpr std::string_view kDownloadParsedImage =
    "\r\n"
    "Download_Parsed_Image(Source, Referer, StripBefore, StripAfter, ImageMatch, Flags) {\r\n"
    "  var status, found, cancel, tag;\r\n"
    "  status = get_http(Source, Referer, \"\");\r\n"
    "  if (status == 1) {\r\n"
    "    found=0; \r\n"
    "    cancel=0;\r\n"
    "    status=0;\r\n"
    "    if (Check_Bit(Flags, 1) > 0) {\r\n"
    "      strip_data(\"BeforeLast\", StripBefore);\r\n"
    "    } else {\r\n"
    "      strip_data(\"BeforeFirst\", StripBefore);\r\n"
    "    }\r\n"
    "    if (Check_Bit(Flags, 2) > 0) {\r\n"
    "     strip_data(\"AfterFirst\", StripAfter);\r\n"
    "    } else {\r\n"
    "     strip_data(\"AfterLast\", StripAfter);\r\n"
    "    }\r\n"
    "    process_tags(\"i\");\r\n"
    "    do {\r\n"
    "      tag = get_tag(\"i\");\r\n"
    "      if (tag == \"\") { Cancel = 1; }\r\n"
    "      if (strpos(tag, ImageMatch) > 0) { Found=1; Cancel=1; }\r\n"
    "    } while (Cancel == 0);\r\n"
    "    if (Found == 1) {\r\n"
    "      tag = Combine_URL(tag, Source);\r\n"
    "      status = get_http(tag, Source, Cookies); \r\n"
    "    }\r\n"
    "  }\r\n"
    "  if (status == 1) {\r\n"
    "    add_output(\"<html><head>%FILTER%</head><body><br><center><b>%TITLE%</b><br><br>"
    "<img src='%OUTPUTFULLNAME%'></center><br>Copyright &copy;%YYYY%, "
    "%AUTHOR%.</body></html>\");\r\n"
    "    save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\",0);\r\n"
    "  } else {\r\n"
    "    log_error(\"Unable to Download %TITLE% (%MM+O%-%DD+O%-%YY+O%)\");\r\n"
    "  }\r\n"
    "}\r\n";

constexpr std::string_view kDownloadObject =
    "\r\n"
    "Download_Object(Source, Referrer, OutputHTML) {\r\n"
    "  var status;\r\n"
    "  status = get_http(Source, Referrer, \"\");\r\n"
    "  if (status == 1) {\r\n"
    "    add_output(\"<html><head>%FILTER%</head><body>\"); \r\n"
    "    add_output(OutputHTML);\r\n"
    "    add_output(\"<br>Copyright &copy;%YYYY%, %AUTHOR%.</body></html>\");\r\n"
    "    save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\",0);\r\n"
    "  } else {\r\n"
    "    log_error(\"Unable to Download %TITLE% (%MM+O%-%DD+O%-%YY+O%)\");\r\n"
    "  }\r\n"
    "}\r\n";

// Lines 7 to 9 of this text are one string literal of the script language;
// its page script sits on one long line, piece after piece.
constexpr std::string_view kDownloadRss =
    "\r\n"
    "Download_RSS(Source) {\r\n"
    "  var Status;\r\n"
    "  Status = get_http(Source, \"\", \"\");\r\n"
    "  if (Status == 1) {\r\n"
    "    Status = RSS_Parse(\"%FULLFEATUREPATH%%FILE%%EXT%\", TRUE);\r\n"
    "    if (Status == 1) { \r\n"
    "      add_output(\"<html><head>%FILTER%<title>Pagewren</title>"
    "          <script language='javascript'>\r\n"
    "          function init() {"
    "           try {"
    "              var source = new ActiveXObject('Msxml2.DOMDocument.4.0');"
    "           } catch (e) {"
    "              window.location = 'RES://%RES_APPLICATION%/HTML/MSXML';"
    "              return;"
    "            }"
    "            source.async = false;"
    "           hr1 = source.load('%URL_OUTPUTFULLNAME%');"
    "            var stylesheet = new ActiveXObject('Msxml2.DOMDocument.4.0');"
    "           stylesheet.async = false;"
    "           hr2 = stylesheet.load('%URL_DEFAULT_RSS%');"
    "            if (hr1 == false || hr2 == false) {"
    "              target.innerHTML = '<center>Please let <a href=\\\"mailto:" PAGEWREN_REPORT_EMAIL
    "\\\">" PAGEWREN_REPORT_EMAIL
    "</a> know that %URL% is unable to be viewed by the %DEFAULT_RSS% template.</center>';"
    "            } else {"
    "              var MyTarget = source.transformNode(stylesheet);"
    "              document.close();"
    "              document.open();"
    "              document.write(MyTarget);"
    "              document.close();"
    "           }"
    "          }\r\n"
    "         </script></head><body onload='init();'><div id='target' /></body></html>\");\r\n"
    "      save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\",0);\r\n"
    "    } \r\n"
    "  }\r\n"
    "}\r\n";

constexpr std::string_view kDownloadComic =
    "\r\n"
    "Download_Comic(Source, Referer, Support, HTML, Flags) {\r\n"
    "  var Status;\r\n"
    "  pw_support(Support, 0);\r\n"
    "  Status=get_http(Source, Referer, \"\");\r\n"
    "  if (Check_Bit(Flags, 1) > 0) {\r\n"
    "    if (Status == 0) {\r\n"
    "      Source = Exchange_Extension(Source);      Status = get_http(Source, Referer, \"\");\r\n"
    "    }\r\n"
    "    if (Status == 0) {\r\n"
    "      Source = Exchange_Extension(Source);\r\n"
    "      Status = get_http(Source, Referer, \"\");\r\n"
    "    }\r\n"
    "  }\r\n"
    "  if (Status == 1) {\r\n"
    "    add_output(HTML);\r\n"
    "    save_file(\"%FULLFEATUREPATH%%FILE%%EXT%\",0);\r\n"
    "  } else {\r\n"
    "    log_error(\"Unable to Download %TITLE% (%MM+O%-%DD+O%-%YY+O%)\");\r\n"
    "  }\r\n"
    "}\r\n";

}  // namespace

// These spellings must agree with the function names inside the texts, since the lookup finds a
// script's function by this name and returns the text that defines it.
std::string_view LibraryFunctionName(LibraryFunction function) {
    // There is no default label, so compilers that check enum switches can report an enumerator
    // left out here.
    switch (function) {
        case LibraryFunction::DownloadImage:
            return "Download_Image";
        case LibraryFunction::DownloadHtml:
            return "Download_HTML";
        case LibraryFunction::DownloadParsedImage:
            return "Download_Parsed_Image";
        case LibraryFunction::DownloadObject:
            return "Download_Object";
        case LibraryFunction::DownloadRss:
            return "Download_RSS";
        case LibraryFunction::DownloadComic:
            return "Download_Comic";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::string_view LibraryText(LibraryFunction function) {
    switch (function) {
        case LibraryFunction::DownloadImage:
            return kDownloadImage;
        case LibraryFunction::DownloadHtml:
            // The one text that ends at its closing brace without a final CR LF; code that appends
            // to it must supply the line break.
            return kDownloadHtml;
        case LibraryFunction::DownloadParsedImage:
            return kDownloadParsedImage;
        case LibraryFunction::DownloadObject:
            return kDownloadObject;
        case LibraryFunction::DownloadRss:
            // Both the request and RSS_Parse must give 1 before the viewer page is added and
            // saved. That page loads the feed and its style sheet only when it is opened. The
            // triple backslash before a quote in the literal leaves one backslash in the script
            // text, which keeps the quote from ending the script's own string.
            return kDownloadRss;
        case LibraryFunction::DownloadComic:
            return kDownloadComic;
    }
    return {};
}

// The search covers just the entries of kAllLibraryFunctions, so a new enumerator must be added to
// that array as well as to both switches.
std::string_view LibraryTextFor(std::string_view script) {
    // Only the first name in list order counts, wherever it stands (a call, a
    // string, a comment, an address): a script can use one library function.
    for (LibraryFunction function : kAllLibraryFunctions) {
        // This is a plain substring test without word limits: "Download_Images" counts as
        // Download_Image. Trying the short name first does not catch "Download_Parsed_Image",
        // which does not contain it. A script that names both gets the Download_Image text.
        if (FindNoCase(script, LibraryFunctionName(function)) != std::string_view::npos)
            return LibraryText(function);
    }
    // An empty view tells the caller that the script names no library function.
    return {};
}

}  // namespace pw
