#include "catalogue/BuiltinTexts.h"

#include "catalogue/PageTexts.h"

namespace brellin {

namespace {

const BuiltinText kTexts[] = {
    {kTextTitle, L"文件关联"},
    {kTextNeedPlayer, L"请与 mplayer.exe 放在相同目录中使用本程序!"},
    {kTypePlaylist, L"播放列表"},
    {kTypeVideo, L"视频文件"},
    {kTypeAudio, L"音频文件"},
    {kTypeFlash, L"Flash动画"},
    {kTypeDirectShow, L"DirectShow媒体文件"},
    {kCategoryMobileVideo, L"移动视频文件"},
    {kCategoryMobileAudio, L"移动音频文件"},
    {kCategoryLosslessAudio, L"无损音频文件"},
    {kCategoryPlaylist, L"播放列表文件"},
    {kCategoryMovie, L"影片文件"},
    {kCategoryVideoClip, L"视频剪辑"},
    {kCategoryAnimation, L"动画文件"},
    {kTextAddPrompt, L"请输入扩展名和说明并选择类型"},
    {kTextCaption, L"文件关联"},
    {kTextCannotDelete, L"不能删除默认格式!"},
    {kTextUse, L"使用"},
    {kTextOpen, L"打开"},
    {kTextPlay, L"播放"},
    {kTextColAssociate, L"关联"},
    {kTextColExtension, L"扩展名"},
    {kTextColDescription, L"文件说明"},
    {kTextColType, L"类型"},
    {kTextReportFailed, L"以下格式未能更改:"},
    {kTextReportMore, L"以及其他 %d 个"},
    {kTextReportMachineWide, L"以下格式已为所有用户关联,只有管理员可以更改:"},
    {kTextReportPassedOver, L"以下格式的扩展名无法注册,已跳过:"},
    {kTextReportNameTaken, L"已注册应用程序中的名称“MPlayer”属于其他程序,本播放器未注册为应用程序。"},
    {kTextReportApplicationFailed, L"未能将本播放器注册为应用程序(默认应用):"},
    {kTextAppDescription, L"MPlayer 媒体播放器"},
    {kTextDefaultApps, L"默认应用…"},
    {kTextOpensWith, L"资源管理器现在用 %2 打开 .%1 文件（%3）"},
    {kTextOpensWithNothing, L"资源管理器现在没有打开 .%1 文件的程序"},
    {kTextUserChoiceWins, L"这是您在 Windows 中的选择；在“默认应用”中选择 MPlayer 后即由 MPlayer 打开。"},
    {kTextDefaultAppsUnavailable, L"无法在此系统上打开 Windows 的“默认应用”页面。"},
    {kCategoryAviSynth, L"AviSynth 脚本"},
};

const BuiltinText kHandOffTexts[] = {
    {kTextHandOffFailed, L"无法用 MPlayer 打开此文件:\r\n%1"},
    {kTextHandOffBadName, L"文件名中含有无法传给播放器的字符(引号或控制字符)。"},
};

} // namespace

std::span<const BuiltinText> HandOffBuiltinTextTable()
{
    return kHandOffTexts;
}

std::span<const BuiltinText> BuiltinTextTable()
{
    return kTexts;
}

TableTextSource BuiltinTextSource()
{
    TableTextSource source;
    for (const BuiltinText& t : kTexts)
        source.Set(t.id, t.text);
    return source;
}

} // namespace brellin
