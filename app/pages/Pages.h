// Where the window gets its pages: one place that knows which class builds which page.
#pragma once

#include "app/pages/PageHost.h"

class QWidget;

namespace tavimo {

class PageFrame;

// The page `which` of the main page control (the input page is only its frame: the window
// puts the sheet buttons and the sheets into it).
PageFrame* makePage(Page which, PageHost& host, QWidget* parent);
// A sheet of the input page.
PageFrame* makeInputSheet(InputSheet which, PageHost& host, QWidget* parent);
// The caption of a page's tab.
const char16_t* pageCaption(Page which);
// The help page number of a page's help button; 0 when the page has none.
int pageHelpButtonNumber(Page which);

} // namespace tavimo
