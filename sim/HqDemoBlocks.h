// The demo market's industry and block lists, the fixed files HANGYE.INI
// and BLOCKS.INI a quote site serves: one section a list, its stocks in
// the key key_temp as "market,code;" entries, GB2312 text with CR LF.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/DemoMarket.h"

namespace hqsim {

// One industry a trade: the A shares of both markets whose name ends in
// it ("医药", "银行", ...), in the order the trades first appear.
std::vector<uint8_t> BuildDemoIndustryFile(const DemoMarket& market);
// Theme blocks over several trades ("大金融": banks, brokers, insurers)
// and the boards of the A shares by their code ("创业板": 300...).
std::vector<uint8_t> BuildDemoBlockFile(const DemoMarket& market);

}  // namespace hqsim
