// A formula engine over the default library as the program loads it: the
// default formula file in the program folder's config folder and the
// formula groups in the registry. And the modal-dialog driver the formula
// dialog tests share.
#pragma once

#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/WholeFile.h"
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace formutest {

struct FormuStoreFixture {
  // defaultFile: starts from the default formula file; else loads the file
  // that is there, as a restart does.
  explicit FormuStoreFixture(bool defaultFile = true) {
    EXPECT_TRUE(platform::CreateFolders(platform::ProgramFolder() + "/" + platform::kConfigFolderName));
    if (defaultFile) {
      EXPECT_TRUE(Formuate::ExtractDefaultFormuFile(false));
    }
    struct TypeGroups {
      const char* key;
      std::vector<const char*> names;
    };
    const TypeGroups groups[] = {
        {"技术指标", {"趋向指标", "反趋向指标", "能量指标", "量价指标", "压力支撑指标", "主图指标", "成交量指标", "其它"}},
        {"条件选股", {"指标条件选股", "其它"}},
        {"交易系统", {"指标交易系统", "其它"}},
        {"五彩K线", {"K线模式", "其它"}},
    };
    for (const TypeGroups& type : groups) {
      platform::RegKey key;
      EXPECT_EQ(key.Create(platform::RegRoot::CurrentUser, std::string(Formuate::CFormuManage::kGroupKey) + type.key),
                platform::kRegSuccess);
      for (size_t k = 0; k < type.names.size(); ++k) {
        EXPECT_EQ(key.SetStringValue(std::to_string(k + 1), type.names[k]), platform::kRegSuccess);
      }
    }
    loaded = engine.GetFormuManage().LoadFile();
  }

  // The formulas the formula file holds now.
  static std::unique_ptr<Formuate::CFormuManage> ReadFile() {
    auto store = std::make_unique<Formuate::CFormuManage>();
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(Formuate::CFormuManage::FilePath(), bytes)) return store;
    ArchiveReader reader(bytes.data(), bytes.size());
    store->Serialize(reader);
    return store;
  }

  CFormuEngine engine;
  bool loaded = false;
};

// Once the modal dialog of the class is up, acts on it. When another
// window is modal instead, that one is closed, so a test fails rather than
// hangs.
template <typename Dialog, typename Act>
void WhenModal(Act act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<Dialog*>(modal)) {
      act(*dialog);
    } else if (modal) {
      modal->close();
    }
  });
}

}  // namespace formutest
