// The kinds of view the main frame opens and the command numbers that the
// frame, the views and their tables share: the frame's menu bar, tray menu
// and accelerators send them, and a command the frame does not carry goes
// on to the active view. A number with one user only stays beside it.
#pragma once

// The view kinds; a view keeps the kind it was opened with. Kinds 6, 14,
// 15 are intraday analysis (stock, index, futures), 9, 16, 17 technical
// analysis; kind 1 and kinds past 17 make no view.
enum ViewKind : int {
  kF10View = 0,
  kNoView = 1,
  kIntSortView = 2,
  kMulListView = 3,
  kPDetailView = 4,
  kQuotationView = 5,
  kRealAnaViewStock = 6,
  kRePortView = 7,
  kTDetailView = 8,
  kTechAnaViewStock = 9,
  kKLinePDetailView = 10,
  kKLineTDetailView = 11,
  kIndexDetailView = 12,
  kInfoBrowseView = 13,
  kRealAnaViewIndex = 14,
  kRealAnaViewFutures = 15,
  kTechAnaViewIndex = 16,
  kTechAnaViewFutures = 17,
  kViewKindCount = 18,
};

// Commands of the frame's menu bar, tray menu and accelerators.
enum : unsigned {
  ID_CONNECT = 32803,
  ID_DISCONNECT = 32804,
  ID_STATUS_BAR_OPTIONS = 32812,
  ID_MONITOR_BAR_OPTIONS = 32813,
  ID_COMM_OPTIONS = 32814,
  ID_ESCAPE_VIEW = 32818,
  ID_TRADE = 32819,
  ID_STYLE = 32822,
  ID_URGENT_NOTICE = 32872,
  ID_HELP = 32904,
  ID_FEEDBACK = 32910,
  ID_INTRODUCTION = 32912,
  ID_DATA_DOWNLOAD = 32913,
  ID_FORMULA_MANAGER = 32914,
  ID_CONDITION_SELECT = 32915,
  ID_BASIC_SELECT = 32916,
  ID_TRADE_SYSTEM_OPTIMIZE = 32917,
  ID_FORUM = 32921,
  ID_HOME_PAGE = 32929,
  ID_ALARM_SETTINGS = 32941,
  ID_DOWNLOAD_SETUP = 32946,
  ID_MINI_SHOW_CODE = 32951,
  ID_MINI_SHOW_SH_INDEX = 32952,
  ID_MINI_SHOW_SZ_INDEX = 32953,
  ID_MINI_AUTO_HIDE = 32955,
  ID_RESTORE_DEFAULTS = 32958,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
};

// Commands of every view.
enum : unsigned {
  ID_USER_STOCK_SETTINGS = 32800,
  ID_PROPERTIES = 32807,  // the active view's own settings
  ID_FULL_SCREEN = 32817,
  ID_RANKING = 32833,
  ID_MULTI_STOCK = 32834,
  ID_F10_DATA = 32850,
  ID_SH_INDEX = 32852,
  ID_SZ_INDEX = 32853,
  ID_QUOTE_LIST = 32854,
  ID_BLOCK_PART_OF = 32923,
  ID_SET_HOME_PAGE = 32927,
  ID_GO_BACK = 32931,
  ID_OPEN_HOME_PAGE = 32932,
  ID_SAVE_IMAGE = 32938,
  ID_ADD_USER_STOCK_FIRST = 40000,
  ID_ADD_USER_STOCK_LAST = 41000,
  ID_ADD_USER_BLOCK_FIRST = 42000,
  ID_ADD_USER_BLOCK_LAST = 43000,
  ID_TAB_ITEM_FIRST = 54354,  // items of a tab strip's menu
  ID_TAB_ITEM_LAST = 54754,
};

// The analysis of a stock: intraday ("分时图") and technical ("历史分析").
enum : unsigned {
  ID_INTRADAY = 32849,
  ID_HISTORY = 32851,
};

// The price adjustment of the K-line screen for rights issues.
enum : unsigned {
  ID_EXRIGHTS_FORWARD = 32934,
  ID_EXRIGHTS_BACKWARD = 32935,
  ID_EXRIGHTS_NONE = 32936,
};

// The drawing tool bar: shown and hidden by 32877; its buttons send 32878
// (selection) to 32899 (delete), one a button in button order.
enum : unsigned {
  ID_DRAW_TOOLBAR = 32877,
  ID_TOOL_FIRST = 32878,
  ID_TOOL_PARALLEL = 32883,
  ID_TOOL_COLOUR = 32898,
  ID_TOOL_DELETE = 32899,
};
