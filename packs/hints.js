// Interface languages, in the order of the language list. "code" is the language number the
// program compares with the system language (25 Chinese, 31 English, 42 German, ...); "file" is
// the hint file beside the program.
var hints = [
    { name: "English", code: 31, file: "hints_en.txt", isAlignRight: false },
    { name: "Deutsch", code: 42, file: "hints_de.txt", isAlignRight: false },
    { name: "Français", code: 37, file: "hints_fr.txt", isAlignRight: false },
    { name: "Español", code: 111, file: "hints_es.txt", isAlignRight: false },
    { name: "Русский", code: 96, file: "hints_ru.txt", isAlignRight: false },
    { name: "中文", code: 25, file: "hints_zh.txt", isAlignRight: false },
    { name: "한국어", code: 66, file: "hints_ko.txt", isAlignRight: false },
    { name: "日本語", code: 59, file: "hints_ja.txt", isAlignRight: false },
    { name: "العربية", code: 8, file: "hints_ar.txt", isAlignRight: true }
];
