// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes: the application title and German buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include "ui/MessageBox.h"

namespace lcdbench {
namespace {

// Builds message boxes through MakeMessageBox without showing them and reads back title, text,
// icon, button captions and the default button.
TEST(MessageBox, CarriesTheApplicationTitle) {
  const auto box =
      MakeMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("Text"), QMessageBox::Ok);
  EXPECT_EQ(box->windowTitle(),
            QString::fromUtf8("Testprogramm für Industriestandard-Text-LC-Displays"));
  EXPECT_EQ(box->text(), QStringLiteral("Text"));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
}

TEST(MessageBox, AsksInGermanAndOffersNeinFirst) {
  const auto box = MakeMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("Beenden?"),
                                  QMessageBox::Yes | QMessageBox::No);
  // Asserted, not expected, because button() returns null for a button the box lacks and the lines
  // below dereference it.
  ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
  ASSERT_NE(box->button(QMessageBox::No), nullptr);
  EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
  // Enter must pick Nein; defaultButton() is a QPushButton, so the cast gives both sides one
  // pointer type.
  EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
}

}  // namespace
}  // namespace lcdbench
