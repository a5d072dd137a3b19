// The quote peer of sim/ for the tests of the analysis program's own
// folders, which reach sim/ only through testing/: the peer itself, its
// demo answers to single requests, its industry, block and finance files,
// the packer of its replies, and the real proxies the link is tried through.
#pragma once

#include "sim/HqDemoBlocks.h"
#include "sim/HqDemoFinance.h"
#include "sim/HqDemoHistory.h"
#include "sim/HqDemoIntraday.h"
#include "sim/HqDemoReplies.h"
#include "sim/HqSim.h"
#include "sim/ProxyProcess.h"
#include "sim/encoder/ReplyEncoder.h"
