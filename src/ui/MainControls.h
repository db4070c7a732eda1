// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the main window. Each one's object name is its field name, so tests and
// accessibility tools find it.

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace bildorax {

struct MainControls {
    QGroupBox* AvailableFrame = nullptr;
    QGroupBox* SelectedFrame = nullptr;
    QLineEdit* SourcePathField = nullptr;
    QLineEdit* TargetPathField = nullptr;
    QPushButton* SourceBrowseButton = nullptr;
    QPushButton* TargetBrowseButton = nullptr;
    QListWidget* AvailableList = nullptr;
    QListWidget* SelectedList = nullptr;
    QLabel* SourceTypeLabel = nullptr;
    QLabel* TargetFormatLabel = nullptr;
    QComboBox* SourceTypeCombo = nullptr;
    QComboBox* TargetFormatCombo = nullptr;
    QPushButton* AddAllButton = nullptr;
    QPushButton* RemoveAllButton = nullptr;
    QGroupBox* ResizeFrame = nullptr;
    QCheckBox* ResizeCheck = nullptr;
    QRadioButton* AbsoluteOption = nullptr;
    QRadioButton* RelativeOption = nullptr;
    QLabel* WidthLabel = nullptr;
    QLabel* HeightLabel = nullptr;
    QLineEdit* WidthField = nullptr;
    QLineEdit* HeightField = nullptr;
    QGroupBox* CompressionFrame = nullptr;
    QSlider* CompressionSlider = nullptr;
    QLabel* StrongLabel = nullptr;
    QLabel* MediumLabel = nullptr;
    QLabel* LightLabel = nullptr;
    QCheckBox* SubfolderCheck = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* ExitButton = nullptr;
    QGroupBox* NamingFrame = nullptr;
    QRadioButton* KeepNameOption = nullptr;
    QRadioButton* AppendTextOption = nullptr;
    QRadioButton* NewNameOption = nullptr;
    QLineEdit* PrefixField = nullptr;
    QLineEdit* SuffixField = nullptr;
    QLabel* NumberLabel = nullptr;
};

// Creates the controls as children of `window` in their fixed order, with their texts and
// flags. An option created right after another option joins that option's radio group.
MainControls CreateMainControls(QWidget& window);

// Draws each frame with its line through the middle of its title, as the places of the controls
// inside the frames expect. A frame styled so keeps the font it has now.
void DrawTitlesOnFrameLines(MainControls& controls);

} // namespace bildorax
