// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/library/codes_help.h"

namespace pw {

namespace {

// Holds one fixed help text that lists the substitution codes and hands it out as a view. The text
// is for display only: nothing here replaces a code or checks that one exists, so a change to the
// substitution reaches this list only by hand. The literals are joined at compile time into one
// run of characters, in which each line needs its own CR LF. The first three code lines start with
// a blank before the tab, the others with the tab alone.
constexpr std::string_view kCodesHelp =
    "These Codes will be replaced automatically:\r\n"
    "\r\n"
    " \t%YYYY% The 4 Digit Year\r\n"
    " \t%YY% The 2 Digit Year\r\n"
    " \t%M% Month (No leading Zero)\r\n"
    "\t%MM% Month (Always 2 Digits)\r\n"
    "\t%MMM% Month - Proper Case Short Name\r\n"
    "\t%LMMM% Month - Lower Case Short Name\r\n"
    "\t%UMMM% Month - Upper Case Short Name\r\n"
    "\t%MMMM% Month - Proper Case Long Name\r\n"
    "\t%LMMMM% Month - Lower Case Long Name\r\n"
    "\t%UMMMM% Month - Upper Case Long Name\r\n"
    "\t%D% Date (No leading Zero)\r\n"
    "\t%DD% Date (Always 2 Digits)\r\n"
    "\t%SDD% 2 Character Day Proper Case\r\n"
    "\t%LSDD% 2 Character Day Lower Case\r\n"
    "\t%USDD% 2 Character Day Upper Case\r\n"
    "\t%DDD% 3 Character Day Proper Case\r\n"
    "\t%LDDD% 3 Character Day Lower Case\r\n"
    "\t%UDDD% 3 Character Day Upper Case\r\n"
    "\t%DDDD% Day Proper Case Long Name\r\n"
    "\t%LDDDD% Day Lower Case Long Name\r\n"
    "\t%UDDDD% Day Upper Case Long Name\r\n"
    "\t%UMD% United Media Date Format\r\n"
    "\t%TMD% Times Media Date Format\r\n"
    "\t%CRD% Creators Date Format\r\n"
    "\t%TITLE% Title of Feature\r\n"
    "\t%AUTHOR% Author Name\r\n"
    "\t%BASEPATH% Base path to the application\r\n"
    "\t%FEATUREPATH% Path to the Features\r\n"
    "\t%FULLFEATUREPATH% Path to the Features including %BASEPATH%\r\n"
    "\t%SUPPORTPATH% Path to the Built in Support Files\r\n"
    "\t%FULLSUPPORTPATH% Path to the Support including %BASEPATH%\r\n"
    "\t%FILE% Default File Name (%TITLE%-%MM%-%DD%-%YY%)\r\n"
    "\t%EXT% Extension of File (uses extension from Site)\r\n"
    "\t%COUNTER% Current Feature Counter\r\n"
    "\t%LOADED_DATA% Loaded Data from File a file\r\n"
    "\t%RETRIEVED_DATA% The Retrieved data\r\n"
    "\t%OUTPUTFULLNAME% The full name of the file saved\r\n"
    "\t%OUTPUTPATHNAME% The Path of the file saved\r\n"
    "\t%OUTPUTFILENAME% The File name of the file saved\r\n";

}  // namespace

// The view points at a literal with static storage, so callers may keep it for the life of the
// program and have nothing to free.
std::string_view CodesHelpText() {
    return kCodesHelp;
}

}  // namespace pw
