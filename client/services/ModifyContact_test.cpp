/*
 * Tests the contact page at two levels: CheckContact by itself, with plain strings, and the whole
 * page against a fake owner that supplies the customer information and records the requests sent.
 * The page tests set the edits by id, call the page's methods directly instead of clicking or
 * posting messages, then look at the edits, the recorded request or the message box.
 */
#include "client/services/ModifyContact.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <cstring>

#include "common/trade/FieldList.h"
#include "common/trade/FundRows.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "testing/FakePageServices.h"

namespace services {
namespace {

// The first case lacks both telephone and password and must name the telephone, which fixes the
// order of the checks and not only their presence.
TEST(ModifyContact, TheFirstMissingValueWins) {
  struct Case {
    const char *tel, *mobile, *zip, *password;
    int focus;
    const char* message;
  } cases[] = {
      {"", "139", "100000", "", CModifyContact::kTelId, "请输入电话"},
      {"010", "", "", "1", CModifyContact::kMobileId, "请输入移动电话"},
      {"010", "139", "", "1", CModifyContact::kZipId, "请输入邮编"},
      {"010", "139", "1", "", CModifyContact::kPasswordId, "请输入您的交易密码"},
      {"010", "139", "1", "1", 0, ""},  // the post code's length is the server's business
  };
  for (const Case& c : cases) {
    const ContactCheck check = CheckContact(c.tel, c.mobile, c.zip, c.password);
    EXPECT_EQ(check.focusId, c.focus) << c.message;
    EXPECT_STREQ(check.message, c.message);
  }
}

class ContactPageTest : public ::testing::Test {
 protected:
  QLineEdit* Edit(int id) { return platform::FindControlAs<QLineEdit>(&page_, id); }
  hollis::test::FakePageServices owner_;
  // Declared after owner_, which it refers to, so it is built later and destroyed first.
  CModifyContact page_{owner_, nullptr};
};

TEST_F(ContactPageTest, RefillsTheContactTextsAndKeepsThePassword) {
  trade::CustomerInfoRow row{};
  std::strcpy(row.address, "addr");
  std::strcpy(row.zip, "100000");
  std::strcpy(row.tel, "010");
  std::strcpy(row.mobile, "139");
  std::strcpy(row.email, "a@b");
  owner_.document.m_CustomerInfo.Add({reinterpret_cast<const uint8_t*>(&row), sizeof row});
  Edit(CModifyContact::kTelId)->setText("typed");
  Edit(CModifyContact::kPasswordId)->setText("888888");
  page_.OnCustInfoReady();
  EXPECT_EQ(Edit(CModifyContact::kTelId)->text(), "010");
  EXPECT_EQ(Edit(CModifyContact::kEmailId)->text(), "a@b");
  EXPECT_EQ(Edit(CModifyContact::kPasswordId)->text(), "888888");
}

TEST_F(ContactPageTest, ABarInATextIsSentAsT) {
  Edit(CModifyContact::kAddressId)->setText("Room 1|2");
  Edit(CModifyContact::kTelId)->setText("010");
  Edit(CModifyContact::kMobileId)->setText("139");
  Edit(CModifyContact::kZipId)->setText("100000");
  Edit(CModifyContact::kPasswordId)->setText("888888");
  page_.SendChange();
  EXPECT_EQ(Edit(CModifyContact::kAddressId)->text(), "Room 1T2");
  ASSERT_EQ(owner_.fieldLists.size(), 1u);
  const std::string text(reinterpret_cast<const char*>(owner_.fieldLists[0].data() + trade::kFieldListTextOffset));
  EXPECT_EQ(owner_.fieldLists[0][0], kTradeContactChange);
  // The customer number is 0 here. The empty value after the password is the hidden identity
  // number, and the four empty ones at the end are the e-mail, not filled in, and the three
  // constant blanks.
  EXPECT_TRUE(text.ends_with("|OP_REMARK|0|888888||Room 1T2|100000|010|139|||||")) << text;
}

// Only the password is set, so the telephone check fails first, and its message must come without
// a request.
TEST_F(ContactPageTest, NothingIsSentWithoutTheTelephone) {
  platform::ScriptedMessageBoxes boxes;
  Edit(CModifyContact::kPasswordId)->setText("888888");
  page_.SendChange();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "请输入电话");
  EXPECT_TRUE(owner_.fieldLists.empty());
}

}  // namespace
}  // namespace services
