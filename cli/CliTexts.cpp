#include "cli/CliTexts.h"

namespace brellin {
namespace {

const BuiltinText kTexts[] = {
    {kCliUsage, L"用法: brellinc 命令 [选项]\n\n命令:\n  list [--json]              列出所有格式: 扩展名、类型、是否已关联、原来的打开程序、当前打开方式\n  associate 选择             将所选格式关联到 MPlayer\n  unassociate 选择           将所选格式还给原来的打开程序\n  restore                    取消本程序可能建立的所有关联\n  export-reg 文件 选择       写出一个 .reg 文件, 其更改与 associate 相同\n  export-defaults 文件 选择  写出 Windows 默认关联 XML 文件 (供 Dism、组策略、MDM 使用)\n\n选择: --all、--video、--audio、--playlist 与扩展名 (avi mkv .mp3) 的任意组合\n\n选项:\n  --machine  为所有用户关联 (HKEY_CLASSES_ROOT, 需要管理员)\n  --user     仅为当前用户关联 (HKEY_CURRENT_USER\\Software\\Classes)\n  --dry-run  以 .reg 格式显示将要进行的注册表更改, 不写入任何内容\n  --quiet    只显示错误\n  --version  显示版本\n  --help     显示本说明\n\n退出代码: 0 完成, 1 部分格式失败, 2 用法错误, 3 无法写出输出, 4 已为当前用户完成, 为所有用户关联的格式保留。\n\nbrellinc help 命令 (或 命令 --help) 显示该命令及示例。"},
    {kCliUnknownOption, L"%1: 未知选项"},
    {kCliUnknownCommand, L"%1: 未知命令"},
    {kCliNoCommand, L"没有给出命令。"},
    {kCliUnknownFormat, L"%1: 没有这种格式 (既非内置格式, 也不在 pz.ini 中)"},
    {kCliBadExtension, L"%1: 此扩展名无法注册 (须为 1 到 6 个字符, 且不含路径或通配符字符)"},
    {kCliNoSelection, L"没有选择任何格式: 请给出 --all、--video、--audio、--playlist 或扩展名。"},
    {kCliNoFile, L"export-reg 需要一个文件名。"},
    {kCliOptionNotHere, L"%1 不能与 %2 一起使用。"},
    {kCliSettingsUnreadable, L"无法读取 %1。"},
    {kCliFormatFailed, L"%1: 失败: %2"},
    {kCliFileFailed, L"无法写入 %1: %2"},
    {kCliColPrevious, L"原来的打开程序"},
    {kCliColOpensWith, L"当前打开方式"},
    {kCliYes, L"是"},
    {kCliNo, L"否"},
    {kCliAssociated, L"已关联 %1 个格式。"},
    {kCliUnassociated, L"已取消关联 %1 个格式。"},
    {kCliExported, L"已写入 %1。"},
    {kCliSkipped, L"%1: 已跳过, 此扩展名无法注册。"},
    {kCliExtraArgument, L"%1: 多余的参数"},
    {kCliPassedOver, L"跳过(无法注册)"},
    {kCliNameTaken, L"警告: 已注册应用程序中的名称“MPlayer”属于其他程序, 本播放器未注册为应用程序。"},
    {kCliApplicationFailed, L"MPlayer: 未能注册为应用程序: %1"},
    {kCliDefaultsExported, L"已写入 %1: %2 个默认关联。"},
    {kCliDefaultsNote, L"使用此文件的计算机需要先有程序键: 请先在这些计算机上以相同的选择运行 brellinc associate --machine。"},
    {kCliNoDefaultsFile, L"export-defaults 需要一个文件名。"},
    {kCliExamplesList, L"示例:\n  brellinc list\n  brellinc list --json > formats.json"},
    {kCliExamplesAssociate, L"示例:\n  brellinc associate --all --quiet\n  brellinc associate --video mp3 flac\n  brellinc associate --all --user"},
    {kCliExamplesUnassociate, L"示例:\n  brellinc unassociate --playlist --dry-run\n  brellinc unassociate avi mkv"},
    {kCliExamplesRestore, L"示例:\n  brellinc restore --quiet\n  brellinc restore --user --dry-run"},
    {kCliExamplesExportReg, L"示例:\n  brellinc export-reg C:\\deploy\\player.reg --all\n  brellinc export-reg video.reg --video --user"},
    {kCliExamplesExportDefaults, L"示例:\n  brellinc export-defaults C:\\deploy\\defaults.xml --video\n  brellinc export-defaults defaults.xml --all"},
};

} // namespace

std::span<const BuiltinText> CliBuiltinTextTable()
{
    return kTexts;
}

TableTextSource CliBuiltinTextSource()
{
    TableTextSource source = BuiltinTextSource();
    for (const BuiltinText& t : kTexts)
        source.Set(t.id, t.text);
    return source;
}

} // namespace brellin

namespace brellin {

std::wstring CliTextSource::Load(unsigned id) const
{
    std::wstring text = m_language.Load(id);
    if (text.empty() && id >= kCliUsage && id <= kCliLastText)
        text = m_builtin.Load(id);
    return text;
}

} // namespace brellin
