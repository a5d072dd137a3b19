// The quote peer of sim/ for the tests of the analysis program's own
// folders, which reach sim/ only through testing/: the peer itself, its
// demo answers to single requests and the packer of its replies.
#pragma once

#include "sim/HqDemoHistory.h"
#include "sim/HqDemoReplies.h"
#include "sim/HqSim.h"
#include "sim/encoder/ReplyEncoder.h"
