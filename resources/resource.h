// Every resource, control, command and hotkey id of the program, grouped by where it is used.
#pragma once

// winuser.h gives IDI_QUESTION a system meaning; the program's question icon takes its place.
#ifdef IDI_QUESTION
#undef IDI_QUESTION
#endif

// ---- Icons ----
#define IDI_APPLICATION_ICON 200  // class icon of the program's windows
#define IDI_NOTICE 201            // exclamation mark: errors, warnings, notices
#define IDI_QUESTION 202          // question mark: questions
#define IDI_TRAY 68               // notification-area icon (Windows XP and later)
#define IDI_TRAY_LEGACY 203       // notification-area icon (older Windows)

// ---- Bitmaps ----
// Toolbar, 40 x 32, blue (0, 0, 255) is transparent.
#define IDB_TOOLBAR_TOOLS 95
#define IDB_TOOLBAR_HELP 24
#define IDB_TOOLBAR_LOCK 93
#define IDB_TOOLBAR_SPACER 31
#define IDB_TOOLBAR_SAVE 26
#define IDB_TOOLBAR_EXIT 25
// Tray menu, 20 x 20, black is transparent.
#define IDB_MENU_ABOUT 86
#define IDB_MENU_EXIT 87
#define IDB_MENU_HELP 88
#define IDB_MENU_OPEN 89
#define IDB_MENU_WEB 90
#define IDB_MENU_LOCK 91
#define IDB_MENU_UPDATE 92
// About page logo, 355 x 140, blue is transparent.
#define IDB_ABOUT_LOGO 109

// ---- Menus ----
#define IDR_TRAY_MENU 2

// ---- Dialogs ----
#define IDD_ANSWER_BOX 101
#define IDD_MESSAGE_BOX 103
#define IDD_WAIT_BOX 104
#define IDD_CHECK_PASSWORD 140
#define IDD_PASSWORD_PROMPT 110
#define IDD_PROGRESS 122
#define IDD_SAVED_VALUE 142
#define IDD_PASS_GENERATE 165
// Pages
#define IDD_PAGE_ENCRYPTION 97
#define IDD_PAGE_DECRYPTION 98
#define IDD_PAGE_STORED_PASSWORDS 99
#define IDD_PAGE_PASSWORD_GENERATOR 100
#define IDD_PAGE_IMPORT_EXPORT 70
#define IDD_PAGE_SETTINGS 107
#define IDD_PAGE_ABOUT 130
#define IDD_PAGE_CHECK_UPDATES 134
#define IDD_PAGE_HELP 135

// ---- Page ids: tree item data and the parameter of WM_SHOW_PAGE ----
#define PAGE_SETTINGS 354
#define PAGE_ENCRYPTION 390
#define PAGE_DECRYPTION 391
#define PAGE_STORED_PASSWORDS 392
#define PAGE_PASSWORD_GENERATOR 393
#define PAGE_IMPORT_EXPORT 394
#define PAGE_ABOUT 388
#define PAGE_HELP 385
#define PAGE_CHECK_UPDATES 395

// ---- Controls shared by several dialogs ----
#define IDC_STATIC_FRAME -1        // group boxes and labels without an id
#define IDC_PAGE_NOTE 501          // hidden rich-edit note of several pages
#define IDC_PAGE_PLACEHOLDER 9000  // label of a page that is not built yet

// ---- Main window ----
#define IDC_TOOLBAR 152
#define IDC_SPLITTER 153
#define IDC_NAVIGATION_TREE 154
#define IDC_TRAY_ICON 150  // icon id of the notification-area icon

// Commands
#define ID_TOOLBAR_TOOLS 2000
#define ID_TOOLBAR_HELP 2001
#define ID_TOOLBAR_SPACER 2002  // carried by the two disabled spacer buttons; nothing handles it
#define ID_TOOLBAR_LOCK 2003
#define ID_TOOLBAR_SAVE 2005
#define ID_TOOLBAR_EXIT 2006
#define ID_DISCARD_LOCKED_STORE 2009  // sent by the settings page
#define ID_TRAY_ABOUT 300
#define ID_TRAY_HELP 301
#define ID_TRAY_CHECK_VERSION 80
#define ID_TRAY_LOCK 64
#define ID_TRAY_EXIT 303
#define ID_TRAY_OPEN 306
#define ID_IMPORT_DONE 299            // sent by the import/export page after an import
#define ID_GENERATE_AND_COPY_CMD 102  // runs the generator page's "Generate and copy"

// Hotkey ids (also the ids of the hotkey controls of the settings page)
#define ID_HOTKEY_HELP 1999
#define ID_HOTKEY_ENCRYPT_REPLACE 160
#define ID_HOTKEY_DECRYPT_REPLACE 161
#define ID_HOTKEY_ENCRYPT_COPY 162
#define ID_HOTKEY_DECRYPT_COPY 163

// ---- Message, question and wait boxes (101, 103, 104) ----
#define IDC_BOX_TEXT 151
#define IDC_BOX_YES 1
#define IDC_BOX_NO 2
#define IDC_BOX_OK 1

// ---- Lock prompt (140) ----
#define IDC_LOCK_PASSWORD 1055

// ---- Progress window (122) ----
#define IDC_PROGRESS_BAR 749
#define IDC_PROGRESS_CANCEL 1141

// ---- Encryption page (97) ----
#define IDC_ENC_TEXT_MODE 1090
#define IDC_ENC_FILE_MODE 1092
#define IDC_ENC_INPUT_LABEL 1096
#define IDC_ENC_INPUT 1088
#define IDC_ENC_INPUT_LENGTH_LABEL 1119
#define IDC_ENC_INPUT_LENGTH 1147
#define IDC_ENC_AVAILABLE_LABEL 1125
#define IDC_ENC_AVAILABLE 1149
#define IDC_ENC_CHARACTERS_LABEL 1129
#define IDC_ENC_OUTPUT_LABEL 1097
#define IDC_ENC_OUTPUT 1059
#define IDC_ENC_SOURCE_LABEL 1117
#define IDC_ENC_SOURCE 1099
#define IDC_ENC_SOURCE_BROWSE 1101
#define IDC_ENC_TARGET_LABEL 1120
#define IDC_ENC_TARGET 1103
#define IDC_ENC_TARGET_BROWSE 1105
#define IDC_ENC_BUSY_NOTE 1126
#define IDC_ENC_CLEAR 1107
#define IDC_ENC_COPY 1067
#define IDC_ENC_ENCRYPT_AND_COPY 1064
#define IDC_ENC_ENCRYPT 1094

// ---- Decryption page (98) ----
#define IDC_DEC_TEXT_MODE 1098
#define IDC_DEC_FILE_MODE 1100
#define IDC_DEC_INPUT_LABEL 1106
#define IDC_DEC_INPUT 1102
#define IDC_DEC_OUTPUT_LABEL 1110
#define IDC_DEC_OUTPUT 1104
#define IDC_DEC_SOURCE_LABEL 1121
#define IDC_DEC_SOURCE 1116
#define IDC_DEC_SOURCE_BROWSE 1118
#define IDC_DEC_TARGET_LABEL 1133
#define IDC_DEC_TARGET 1128
#define IDC_DEC_TARGET_BROWSE 1132
#define IDC_DEC_BUSY_NOTE 1136
#define IDC_DEC_CLEAR 1109
#define IDC_DEC_COPY 1068
#define IDC_DEC_DECRYPT_AND_COPY 1066
#define IDC_DEC_DECRYPT 1115

// ---- Password prompt (110) ----
#define IDC_PROMPT_FROM_STORED 1163
#define IDC_PROMPT_MANUAL 1164
#define IDC_PROMPT_ASSOCIATED_LABEL 1166
#define IDC_PROMPT_STORED_LIST 1154
#define IDC_PROMPT_ENCRYPT_LABEL 1145
#define IDC_PROMPT_DECRYPT_LABEL 1144
#define IDC_PROMPT_PASSWORD 1142
#define IDC_PROMPT_CONFIRM_LABEL 1146
#define IDC_PROMPT_CONFIRMATION 1143
#define IDC_PROMPT_CHECK_CONFIRMATION 1155
#define IDC_PROMPT_PASSES_GROUP 1162
#define IDC_PROMPT_PASSES_LABEL 1161
#define IDC_PROMPT_PASSES 1158
#define IDC_PROMPT_PASSES_SPIN 1159

// ---- Stored passwords page (99) ----
#define IDC_STORED_LIST 1093
#define IDC_STORED_ADD 1087
#define IDC_STORED_MODIFY 1089
#define IDC_STORED_DELETE 1091
#define IDC_STORED_GROUP 14
#define IDC_STORED_SHOW 1069

// ---- Stored password editor (142) ----
#define IDC_SAVED_NUMBER 1062
#define IDC_SAVED_NAME 1061
#define IDC_SAVED_ENCRYPT_PASSWORD 1057
#define IDC_SAVED_DECRYPT_PASSWORD 1060
#define IDC_SAVED_URL 1058
#define IDC_SAVED_SAME 1168
#define IDC_SAVED_DIFFERENT 1169
#define IDC_SAVED_ENCRYPT_DEFAULT 1063
#define IDC_SAVED_DECRYPT_DEFAULT 1065
#define IDC_SAVED_GENERATE_ENCRYPT 7
#define IDC_SAVED_GENERATE_DECRYPT 8
#define IDC_SAVED_GO 748
#define IDC_SAVED_DECRYPT_LABEL 1167
#define IDC_SAVED_SHOW_PASSWORD 5

// ---- Settings page (107) ----
#define IDC_SET_START_WITH_WINDOWS 694
#define IDC_SET_INVISIBLE 703
#define IDC_SET_USE_DEFAULT 704
#define IDC_SET_PROTECT 697
#define IDC_SET_LOCK_PASSWORD 698
#define IDC_SET_LOCK_REPEAT 699
#define IDC_SET_ENCRYPT_STORED 681
#define IDC_SET_MASTER_PASSWORD 701
#define IDC_SET_MASTER_CONFIRM 702
#define IDC_SET_CHECK_CONFIRMATION 692
#define IDC_SET_CONFIRM_DECRYPTING 696
#define IDC_SET_PASSES 1156
#define IDC_SET_PASSES_SPIN 1157
#define IDC_SET_APPLY 683
#define IDC_SET_RESET 695
#define IDC_SET_UNLOCK_NOTE 1084
#define IDC_SET_UNLOCK 1082

// ---- Password generator page (100) ----
#define IDC_GEN_LENGTH 1080
#define IDC_GEN_LENGTH_SPIN 1086
#define IDC_GEN_LETTERS 1081
#define IDC_GEN_CAPITALS 1083
#define IDC_GEN_DIGITS 1085
#define IDC_GEN_RESULT 1079
#define IDC_GEN_GENERATE 1
#define IDC_GEN_COPY 3
#define IDC_GEN_GENERATE_AND_COPY 10

// ---- Generate password dialog (165) ----
#define IDC_PASSGEN_LENGTH 802
#define IDC_PASSGEN_LENGTH_SPIN 803
#define IDC_PASSGEN_LETTERS 800
#define IDC_PASSGEN_CAPITALS 804
#define IDC_PASSGEN_DIGITS 801

// ---- Import/Export page (70) ----
#define IDC_IMPORT 9
#define IDC_EXPORT 11

// ---- Check for updates page (134) ----
#define IDC_UPDATE_LOG 1171
#define IDC_UPDATE_PROGRESS 1172
#define IDC_UPDATE_CHECK 1170
#define IDC_UPDATE_CANCEL 1173

// ---- About page (130) ----
#define IDC_ABOUT_VERSION 550
#define IDC_ABOUT_LINK 552
#define IDC_ABOUT_NOTICE 551
