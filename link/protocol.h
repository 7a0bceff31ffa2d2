#pragma once
// The protocol's tables, for both ends of the wire: the commands and their
// reply names, the order in which the client's dispatch tests them, and the
// statuses a reply carries. The client's features, the scripted test server,
// the fuzz targets and molan-server take them from here.
#include <array>

#include "base/bytes.h"
#include "link/recognition_kinds.h"

namespace molan {

// Commands; a reply's name is its command followed by "返回".
inline constexpr BytesView kVersionCommand = "取推送版本号";
inline constexpr BytesView kVersionReplyName = "取推送版本号返回";
inline constexpr BytesView kDownloadCommand = "取新版本客户端";
inline constexpr BytesView kDownloadReplyName = "取新版本客户端返回";
inline constexpr BytesView kRegisterCommand = "注册账号";
inline constexpr BytesView kRegisterReplyName = "注册账号返回";
inline constexpr BytesView kLoginCommand = "登录";
inline constexpr BytesView kLoginReplyName = "登录返回";
inline constexpr BytesView kSecurityCheckCommand = "安全验证";
inline constexpr BytesView kSecurityCheckReplyName = "安全验证返回";
inline constexpr BytesView kNewPasswordCommand = "设置新密码";
inline constexpr BytesView kNewPasswordReplyName = "设置新密码返回";
inline constexpr BytesView kNoticeCommand = "取公告";
inline constexpr BytesView kNoticeReplyName = "取公告返回";
inline constexpr BytesView kFeedbackCommand = "反馈留言";
inline constexpr BytesView kFeedbackReplyName = "反馈留言返回";

// The twelve commands the client speaks, in the order of the reply dispatch.
struct CommandInfo {
  BytesView command;
  BytesView replyName;
};
inline constexpr std::array<CommandInfo, 12> kCommandIndex = {{
    {kVersionCommand, kVersionReplyName},
    {kDownloadCommand, kDownloadReplyName},
    {kRegisterCommand, kRegisterReplyName},
    {kLoginCommand, kLoginReplyName},
    {kSecurityCheckCommand, kSecurityCheckReplyName},
    {kNewPasswordCommand, kNewPasswordReplyName},
    {kNoticeCommand, kNoticeReplyName},
    {kFeedbackCommand, kFeedbackReplyName},
    {kRecognitionKinds[0].command, kRecognitionKinds[0].replyName},
    {kRecognitionKinds[1].command, kRecognitionKinds[1].replyName},
    {kRecognitionKinds[2].command, kRecognitionKinds[2].replyName},
    {kRecognitionKinds[3].command, kRecognitionKinds[3].replyName},
}};
// The first kFirstChainSize entries form one chain (the first match ends it);
// the rest are tested afterwards for every frame.
inline constexpr size_t kFirstChainSize = 8;

// Statuses: the field after a reply's name.
// Any command.
inline constexpr BytesView kBusyStatus = "服务器网络繁忙";
// 登录
inline constexpr BytesView kNoAccountStatus = "账号不存在";  // also 安全验证 and 设置新密码
inline constexpr BytesView kWrongPasswordStatus = "密码错误";
inline constexpr BytesView kAlreadyLoggedInStatus = "账号已被登录";
inline constexpr BytesView kLoginPassedStatus = "账号密码正确";
// 注册账号
inline constexpr BytesView kAccountTakenStatus = "账号已被使用";
inline constexpr BytesView kRegisterMismatchStatus = "信息不匹配";
inline constexpr BytesView kRegisterPausedStatus = "暂停注册";
inline constexpr BytesView kRegisterLimitStatus = "注册数量超出限制";
inline constexpr BytesView kRegisterFailedStatus = "账号注册失败";
inline constexpr BytesView kRegisteredStatus = "账号注册成功";
// 安全验证
inline constexpr BytesView kWrongQuestionStatus = "安全问题错误";
inline constexpr BytesView kWrongAnswerStatus = "安全答案错误";
inline constexpr BytesView kSecurityCheckPassedStatus = "账号安全问答验证通过";
// 设置新密码
inline constexpr BytesView kNewPasswordFailedStatus = "设置新密码失败";
inline constexpr BytesView kNewPasswordSetStatus = "设置新密码成功";
// 取公告
inline constexpr BytesView kNoticeStatus = "开始发送公告文件";
// 反馈留言
inline constexpr BytesView kFeedbackAcceptedStatus = "反馈留言已成功提交";
// 取新版本客户端: preparation, each chunk (an open status: the bytes follow), end.
inline constexpr BytesView kDownloadPreparationStatus = "传文件准备";
inline constexpr BytesView kDownloadChunkStatus = "正在传文件";
inline constexpr BytesView kDownloadEndStatus = "传文件结束";
// 通用文字识别_*: a server fault (an open status: a reason may follow) and
// a balance that cannot pay.
inline constexpr BytesView kServerFaultStatus = "服务器异常";
inline constexpr BytesView kBalanceTooLowStatus = "余额不足";

}  // namespace molan
