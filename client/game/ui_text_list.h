// client/game/ui_text_list.h
// The 384 UI texts as data: section, text pointer, key as the language file
// spells it, and the built-in default (GBK bytes; the comment shows it as
// UTF-8, "⏎" for a line break). Included with UI_TEXT defined to declare,
// define or list them.
// Two keys need care: "str_intracity_friend_desc " ends with a blank and is
// looked up with it; "str_use_ornament_buy_error" is read from two sections,
// so its second text (the measure word of "ZorvofarmTip11") has the pointer
// str_use_ornament_buy_error_measure.
// No include guard: meant to be included several times.
UI_TEXT("ZorvofarmTip", str_tips1, "str_tips1", "\xCC\xE1\xCA\xBE")  // 提示
UI_TEXT("ZorvofarmTip", str_tips2, "str_tips2", "\xC8\xB7\xB6\xA8\xD2\xAA\xB9\xBA\xC2\xF2 %s \xC2\xF0\xA3\xBF")  // 确定要购买 %s 吗？
UI_TEXT("ZorvofarmTip", str_tips3, "str_tips3", "\xCE\xC2\xDC\xB0\xCC\xE1\xCA\xBE")  // 温馨提示
UI_TEXT("ZorvofarmTip", str_tips_breed_animal, "str_tips_breed_animal", "\xC8\xB7\xB6\xA8\xD2\xAA\xCB\xC7\xD1\xF8%s\xC2\xF0\xA3\xBF")  // 确定要饲养%s吗？
UI_TEXT("ZorvofarmTip", str_tips_use_food, "str_tips_use_food", "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xAA\xCA\xB9\xD3\xC3\xB5\xC4\xCB\xC7\xC1\xCF")  // 请选择要使用的饲料
UI_TEXT("ZorvofarmTip", str_tips4, "str_tips4", "\xB9\xB2\xBB\xA8\xB7\xD1%d\xB8\xF6\xD4\xAA\xB1\xA6")  // 共花费%d个元宝
UI_TEXT("ZorvofarmTip", str_grass, "str_grass", "\xC4\xC1\xB2\xDD")  // 牧草
UI_TEXT("ZorvofarmTip", str_cangku, "str_cangku", "\xB2\xD6\xBF\xE2")  // 仓库
UI_TEXT("ZorvofarmTip", str_shop, "str_shop", "\xC9\xCC\xB5\xEA")  // 商店
UI_TEXT("ZorvofarmTip", str_bag, "str_bag", "\xB1\xB3\xB0\xFC")  // 背包
UI_TEXT("ZorvofarmTip", str_money, "str_money", "\xCA\xDE\xCA\xAF")  // 兽石
UI_TEXT("ZorvofarmTip2", str_animal_info, "str_animal_info", "\xB6\xAF\xCE\xEF\xD0\xC5\xCF\xA2")  // 动物信息
UI_TEXT("ZorvofarmTip2", str_animal_grow, "str_animal_grow", "\xC9\xFA\xB3\xA4\xBD\xD7\xB6\xCE\xA3\xBA")  // 生长阶段：
UI_TEXT("ZorvofarmTip2", str_animal_product, "str_animal_product", "\xC9\xFA\xB2\xFA\xBC\xBE\xA3\xBA")  // 生产季：
UI_TEXT("ZorvofarmTip2", str_animal_next_feed, "str_animal_next_feed", "\xCF\xC2\xB4\xCE\xB3\xD4\xCA\xB3\xA3\xBA")  // 下次吃食：
UI_TEXT("ZorvofarmTip2", str_animal_next_grow, "str_animal_next_grow", "\xCF\xC2\xB4\xCE\xB3\xC9\xB3\xA4\xA3\xBA")  // 下次成长：
UI_TEXT("ZorvofarmTip2", str_animal_health_status, "str_animal_health_status", "\xBD\xA1\xBF\xB5\xD7\xB4\xCC\xAC\xA3\xBA")  // 健康状态：
UI_TEXT("ZorvofarmTip2", str_exit, "str_exit", "\xCD\xCB\xB3\xF6")  // 退出
UI_TEXT("ZorvofarmTip2", str_logout, "str_logout", "\xC8\xB7\xB6\xA8\xD2\xAA\xD7\xA2\xCF\xFA\xC2\xF0\xA3\xBF")  // 确定要注销吗？
UI_TEXT("ZorvofarmTip2", str_no_friends, "str_no_friends", "\xC4\xFA\xB5\xB1\xC7\xB0\xBB\xB9\xC3\xBB\xD3\xD0\xBA\xC3\xD3\xD1\xA1\xA3")  // 您当前还没有好友。
UI_TEXT("ZorvofarmTip2", str_panel_buy_title, "str_panel_buy_title", "\xB9\xBA\xC2\xF2\xC9\xCC\xC6\xB7")  // 购买商品
UI_TEXT("ZorvofarmTip2", str_panel_persnal_info, "str_panel_persnal_info", "\xC4\xC1\xB3\xA1\xD0\xC5\xCF\xA2")  // 牧场信息
UI_TEXT("ZorvofarmTip2", str_panel_persnal_info_level, "str_panel_persnal_info_level", "\xB5\xC8\xBC\xB6\xA3\xBA")  // 等级：
UI_TEXT("ZorvofarmTip2", str_panel_persnal_info_exp, "str_panel_persnal_info_exp", "\xBE\xAD\xD1\xE9\xA3\xBA")  // 经验：
UI_TEXT("ZorvofarmTip2", str_panel_persnal_info_money, "str_panel_persnal_info_money", "\xD4\xAA\xB1\xA6\xA3\xBA")  // 元宝：
UI_TEXT("ZorvofarmTip2", str_no_notice_info, "str_no_notice_info", "\xCF\xB5\xCD\xB3\xB5\xB1\xC7\xB0\xC3\xBB\xD3\xD0\xB9\xAB\xB8\xE6\xA1\xA3")  // 系统当前没有公告。
UI_TEXT("ZorvofarmTip2", str_update_notice_info, "str_update_notice_info", "\xCB\xF9\xD3\xD0\xB0\xF1\xB5\xA5\xBB\xE1\xD4\xDA\xC3\xBF\xCC\xEC\xC9\xCF\xCE\xE7" "6:00\xBD\xF8\xD0\xD0\xB8\xFC\xD0\xC2")  // 所有榜单会在每天上午6:00进行更新
UI_TEXT("ZorvofarmTip2", str_goodness_notice_info, "str_goodness_notice_info", "\xB6\xD4\xBA\xC3\xD3\xD1\xB6\xAF\xCE\xEF\xB5\xC4 \xD6\xCE\xC1\xC6 \xB8\xCF\xB2\xFA \xCC\xED\xBC\xD3\xC4\xC1\xB2\xDD \xBD\xF8\xD0\xD0\xC5\xC5\xD0\xD0")  // 对好友动物的 治疗 赶产 添加牧草 进行排行
UI_TEXT("ZorvofarmTip2", str_evil_notice_info, "str_evil_notice_info", "\xB6\xD4\xBA\xC3\xD3\xD1\xB6\xAF\xCE\xEF\xB5\xC4 \xCF\xC2\xD2\xA9 \xCD\xB5\xC8\xA1 \xBD\xF8\xD0\xD0\xC5\xC5\xD0\xD0")  // 对好友动物的 下药 偷取 进行排行
UI_TEXT("ZorvofarmTip2", str_friend_notice_info, "str_friend_notice_info", "\xB8\xF9\xBE\xDD\xBA\xC3\xD3\xD1\xCA\xFD\xC1\xBF\xBD\xF8\xD0\xD0\xC5\xC5\xD0\xD0")  // 根据好友数量进行排行
UI_TEXT("ZorvofarmTip2", str_update_sort_more_info, "str_update_sort_more_info", "\xB2\xE9\xBF\xB4\xB8\xFC\xB6\xE0\xC5\xC5\xD0\xD0")  // 查看更多排行
UI_TEXT("ZorvofarmTip2", str_animal_price, "str_animal_price", "\xBC\xDB\xB8\xF1\xA3\xBA")  // 价格：
UI_TEXT("ZorvofarmTip2", str_animal_number, "str_animal_number", "\xB9\xBA\xC2\xF2\xCA\xFD\xC1\xBF")  // 购买数量
UI_TEXT("ZorvofarmTip2", str_animal_type, "str_animal_type", "\xB6\xAF\xCE\xEF\xC0\xE0\xD0\xCD\xA3\xBA")  // 动物类型：
UI_TEXT("ZorvofarmTip2", str_animal_product_type, "str_animal_product_type", "\xB8\xB1\xB2\xFA\xC6\xB7\xA3\xBA")  // 副产品：
UI_TEXT("ZorvofarmTip2", str_animal_product_price, "str_animal_product_price", "\xB8\xB1\xB2\xFA\xC6\xB7\xCA\xDB\xBC\xDB\xA3\xBA")  // 副产品售价：
UI_TEXT("ZorvofarmTip2", str_animal_product_output, "str_animal_product_output", "\xD4\xA4\xBC\xC6\xB2\xFA\xC1\xBF\xA3\xBA")  // 预计产量：
UI_TEXT("ZorvofarmTip2", str_animal_product_income, "str_animal_product_income", "\xD4\xA4\xBC\xC6\xCA\xD5\xC8\xEB\xA3\xBA")  // 预计收入：
UI_TEXT("ZorvofarmTip2", str_animal_experience, "str_animal_experience", "\xCB\xF9\xBB\xF1\xBE\xAD\xD1\xE9\xA3\xBA")  // 所获经验：
UI_TEXT("ZorvofarmTip2", str_animal_level, "str_animal_level", "\xCE\xB9\xD1\xF8\xB5\xC8\xBC\xB6\xA3\xBA")  // 喂养等级：
UI_TEXT("ZorvofarmTip2", str_animal_grownup_time, "str_animal_grownup_time", "\xB3\xC9\xCA\xEC\xCA\xB1\xBC\xE4\xA3\xBA")  // 成熟时间：
UI_TEXT("ZorvofarmTip2", str_animal_next_grownup_time, "str_animal_next_grownup_time", "\xD4\xD9\xB4\xCE\xB3\xC9\xCA\xEC\xA3\xBA")  // 再次成熟：
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends, "str_panel_sort_friends", "\xC5\xC5\xD0\xD0\xB0\xF1")  // 排行榜
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_level, "str_panel_sort_friends_level", "\xB5\xC8\xBC\xB6\xC5\xC5\xD0\xD0")  // 等级排行
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_money, "str_panel_sort_friends_money", "\xD4\xAA\xB1\xA6\xC5\xC5\xD0\xD0")  // 元宝排行
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_animal, "str_panel_sort_friends_animal", "\xB6\xAF\xCE\xEF\xB4\xEF\xC8\xCB")  // 动物达人
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_ten_friendness, "str_panel_sort_friends_ten_friendness", "\xC9\xC6\xB6\xF1\xB0\xF1")  // 善恶榜
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_my_harvest, "str_panel_sort_friends_my_harvest", "\xCE\xD2\xB5\xC4\xB3\xC9\xB9\xFB")  // 我的成果
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_no_harvest, "str_panel_sort_friends_no_harvest", "\xC3\xBB\xD3\xD0\xB3\xC9\xB9\xFB")  // 没有成果
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_goodness, "str_panel_sort_friends_goodness", "\xCA\xAE\xB4\xF3\xC9\xC6\xC8\xCB")  // 十大善人
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_evil, "str_panel_sort_friends_evil", "\xCA\xAE\xB4\xF3\xB6\xF1\xC8\xCB")  // 十大恶人
UI_TEXT("ZorvofarmTip2", str_panel_sort_friends_friendness, "str_panel_sort_friends_friendness", "\xCA\xAE\xB4\xF3\xD3\xD1\xC8\xCB")  // 十大友人
UI_TEXT("ZorvofarmTip2", str_panel_sort_goodness, "str_panel_sort_goodness", "\xC9\xC6\xC8\xCB")  // 善人
UI_TEXT("ZorvofarmTip2", str_panel_sort_evil, "str_panel_sort_evil", "\xB6\xF1\xC8\xCB")  // 恶人
UI_TEXT("ZorvofarmTip2", str_panel_sort_friendness, "str_panel_sort_friendness", "\xD3\xD1\xC8\xCB")  // 友人
UI_TEXT("ZorvofarmTip2", str_panel_sort_level_tip, "str_panel_sort_level_tip", "\xC4\xE3\xB5\xC4\xB5\xC8\xBC\xB6\xCE\xAA %d \xD4\xDA\xBA\xC3\xD3\xD1\xD6\xD0\xC5\xC5\xB5\xDA %d \xC3\xFB")  // 你的等级为 %d 在好友中排第 %d 名
UI_TEXT("ZorvofarmTip2", str_panel_sort_money_tip, "str_panel_sort_money_tip", "\xC4\xE3\xD3\xD0 %d \xD4\xAA\xB1\xA6\xD4\xDA\xBA\xC3\xD3\xD1\xD6\xD0\xC5\xC5\xB5\xDA %d \xC3\xFB")  // 你有 %d 元宝在好友中排第 %d 名
UI_TEXT("ZorvofarmTip2", str_panel_sort_out_of_hundred, "str_panel_sort_out_of_hundred", "\xC5\xC5\xC3\xFB\xD4\xDA" "100\xD6\xAE\xCD\xE2")  // 排名在100之外
UI_TEXT("ZorvofarmTip2", str_panel_sort_animal_sort_desc, "str_panel_sort_animal_sort_desc", "\xC5\xC5\xC3\xFB\xCE\xAA\xB5\xDA %d \xC3\xFB")  // 排名为第 %d 名
UI_TEXT("ZorvofarmTip2", str_panel_sort_animal_desc, "str_panel_sort_animal_desc", "%s\xB4\xEF\xC8\xCB")  // %s达人
UI_TEXT("ZorvofarmTip2", str_panel_sort_animal_tip, "str_panel_sort_animal_tip", "\xCB\xC7\xD1\xF8%d\xD6\xBB%s")  // 饲养%d只%s
UI_TEXT("ZorvofarmTip2", str_panel_sort_friend_sort_desc, "str_panel_sort_friend_sort_desc", "\xCE\xD2\xB5\xC4\xC5\xC5\xC3\xFB\xCE\xAA%d")  // 我的排名为%d
UI_TEXT("ZorvofarmTip3", str_animal_health_status_health, "str_animal_health_status_health", "\xBD\xA1\xBF\xB5")  // 健康
UI_TEXT("ZorvofarmTip3", str_animal_health_status_ill, "str_animal_health_status_ill", "\xC9\xFA\xB2\xA1")  // 生病
UI_TEXT("ZorvofarmTip3", str_hanzi_hunger__Tip, "str_hanzi_hunger__Tip", "\xBC\xA2\xB6\xF6")  // 饥饿
UI_TEXT("ZorvofarmTip3", str_animal_hunger_tip, "str_animal_hunger_tip", "\xBC\xA2\xB6\xF6\xD7\xB4\xCC\xAC\xA3\xBA")  // 饥饿状态：
UI_TEXT("ZorvofarmTip3", str_animal_health_status_not_hunger, "str_animal_health_status_not_hunger", "\xB1\xA5")  // 饱
UI_TEXT("ZorvofarmTip3", str_no_herbage_in_bag, "str_no_herbage_in_bag", "\xB1\xB3\xB0\xFC\xC0\xEF\xC3\xBB\xD3\xD0\xC4\xC1\xB2\xDD\xC1\xCB,\xBF\xEC\xC8\xA5")  // 背包里没有牧草了,快去
UI_TEXT("ZorvofarmTip3", str_no_herbage_in_bag_second, "str_no_herbage_in_bag_second", "\xB9\xBA\xC2\xF2\xB0\xC9!")  // 购买吧!
UI_TEXT("ZorvofarmTip3", str_herbage_is_full, "str_herbage_is_full", "\xCA\xB3\xB2\xDB\xD6\xD0\xB5\xC4\xC4\xC1\xB2\xDD\xD2\xD1\xBE\xAD\xBC\xD3\xC2\xFA\xC0\xB2!")  // 食槽中的牧草已经加满啦!
UI_TEXT("ZorvofarmTip3", str_nin_Tip, "str_nin_Tip", "\xC4\xFA")  // 您
UI_TEXT("ZorvofarmTip3", str_steal_tip, "str_steal_tip", "\xBB\xF1\xC8\xA1:")  // 获取:
UI_TEXT("ZorvofarmTip3", str_animal_property_tip, "str_animal_property_tip", "\xB5\xC0\xBE\xDF\xD7\xB4\xCC\xAC\xA3\xBA")  // 道具状态：
UI_TEXT("ZorvofarmTip3", str_animal_pro_none, "str_animal_pro_none", "\xCE\xDE")  // 无
UI_TEXT("ZorvofarmTip4", str_steal_error_tip, "str_steal_error_tip", "\xD7\xF6\xC8\xCB\xB2\xBB\xC4\xDC\xCC\xB0\xB5\xC3\xCE\xDE\xD1\xE1\xC5\xB6")  // 做人不能贪得无厌哦
UI_TEXT("ZorvofarmTip4", str_lookumEmpty_tip, "str_lookumEmpty_tip", "\xCA\xB3\xB2\xDB\xCA\xC7\xBF\xD5\xB5\xC4")  // 食槽是空的
UI_TEXT("ZorvofarmTip4", str_add_grass_full_tip, "str_add_grass_full_tip", "\xB2\xDD\xB2\xDB\xD2\xD1\xC2\xFA\xA3\xAC\xCE\xDE\xD0\xE8\xCC\xED\xBC\xD3")  // 草槽已满，无需添加
UI_TEXT("ZorvofarmTip4", str_zhiliao_error_tip, "str_zhiliao_error_tip", "\xB6\xAF\xCE\xEF\xBA\xDC\xBD\xA1\xBF\xB5\xA3\xAC\xB2\xBB\xD0\xE8\xD2\xAA\xD6\xCE\xC1\xC6")  // 动物很健康，不需要治疗
UI_TEXT("ZorvofarmTip4", str_zhiliao_error2_tip, "str_zhiliao_error2_tip", "\xD6\xCE\xC1\xC6\xCA\xA7\xB0\xDC")  // 治疗失败
UI_TEXT("ZorvofarmTip4", str_drug_error_tip, "str_drug_error_tip", "\xB2\xBB\xC4\xDC\xB6\xD4\xB8\xC3\xB6\xAF\xCE\xEF\xCF\xC2\xD2\xA9")  // 不能对该动物下药
UI_TEXT("ZorvofarmTip4", str_drug_mature_error_tip, "str_drug_mature_error_tip", "\xB3\xC9\xCA\xEC\xC6\xDA\xB5\xC4\xB6\xAF\xCE\xEF\xB2\xBB\xC4\xDC\xCF\xC2\xD2\xA9")  // 成熟期的动物不能下药
UI_TEXT("ZorvofarmTip4", str_drug_error2_tip, "str_drug_error2_tip", "\xCF\xC2\xD2\xA9\xCA\xA7\xB0\xDC")  // 下药失败
UI_TEXT("ZorvofarmTip4", str_ganchan_error_tip, "str_ganchan_error_tip", "\xB8\xCF\xB2\xFA\xCA\xA7\xB0\xDC")  // 赶产失败
UI_TEXT("ZorvofarmTip4", str_sold_purchase_succeed_tip, "str_sold_purchase_succeed_tip", "\xCF\xFA\xCA\xDB\xC9\xCC\xC6\xB7\xB3\xC9\xB9\xA6\xA3\xAC\xBB\xF1\xC8\xA1\xD4\xAA\xB1\xA6:%d")  // 销售商品成功，获取元宝:%d
UI_TEXT("ZorvofarmTip4", str_fengshou_animal_tip, "str_fengshou_animal_tip", "\xCA\xD5\xBB\xF1\xB6\xAF\xCE\xEF")  // 收获动物
UI_TEXT("ZorvofarmTip4", str_sale_goods_tip, "str_sale_goods_tip", "\xB3\xF6\xCA\xDB\xC9\xCC\xC6\xB7")  // 出售商品
UI_TEXT("ZorvofarmTip4", str_purchase_goods_money_error_tip, "str_purchase_goods_money_error_tip", "\xB9\xBA\xC2\xF2\xCA\xA7\xB0\xDC\xA3\xAC\xD4\xAA\xB1\xA6\xB2\xBB\xD7\xE3")  // 购买失败，元宝不足
UI_TEXT("ZorvofarmTip4", str_fengshou_error_tip, "str_fengshou_error_tip", "\xCA\xD5\xBB\xF1\xCA\xA7\xB0\xDC")  // 收获失败
UI_TEXT("ZorvofarmTip4", str_crib_full_tip, "str_crib_full_tip", "\xB5\xB1\xC7\xB0\xB2\xDD\xB2\xDB\xC8\xDD\xC1\xBF\xD2\xD1\xC2\xFA")  // 当前草槽容量已满
UI_TEXT("ZorvofarmTip4", str_add_Grass_succeed_tip, "str_add_Grass_succeed_tip", "\xCC\xED\xBC\xD3\xC4\xC1\xB2\xDD\xB3\xC9\xB9\xA6")  // 添加牧草成功
UI_TEXT("ZorvofarmTip4", str_feed_animal_error_tip, "str_feed_animal_error_tip", "\xD6\xBB\xD3\xD0\xD4\xDA\xD7\xD4\xBC\xBA\xB5\xC4\xC5\xA9\xB3\xA1\xB2\xC5\xC4\xDC\xD1\xF8\xD3\xFD\xB3\xE8\xCE\xEF")  // 只有在自己的农场才能养育宠物
UI_TEXT("ZorvofarmTip4", str_fengshou_hanzi_tip, "str_fengshou_hanzi_tip", "\xCA\xD5\xBB\xF1")  // 收获
UI_TEXT("ZorvofarmTip4", str_unit_tip, "str_unit_tip", "\xB8\xF6")  // 个
UI_TEXT("ZorvofarmTip4", str_zhi_tip, "str_zhi_tip", "\xD6\xBB")  // 只
UI_TEXT("ZorvofarmTip4", str_tong_tip, "str_tong_tip", "\xCD\xB0")  // 桶
UI_TEXT("ZorvofarmTip4", str_da_hanzi_tip, "str_da_hanzi_tip", "\xB4\xF3")  // 大
UI_TEXT("ZorvofarmTip5", str_animal_grow_Time1_tip, "str_animal_grow_Time1_tip", "\xD3\xD7\xD7\xD0\xC6\xDA")  // 幼仔期
UI_TEXT("ZorvofarmTip5", str_animal_grow_Time2_tip, "str_animal_grow_Time2_tip", "\xB3\xC9\xB3\xA4\xC6\xDA")  // 成长期
UI_TEXT("ZorvofarmTip5", str_animal_grow_Time3_tip, "str_animal_grow_Time3_tip", "\xB7\xB1\xD6\xB3\xC6\xDA")  // 繁殖期
UI_TEXT("ZorvofarmTip5", str_animal_grow_Time4_tip, "str_animal_grow_Time4_tip", "\xBB\xB3\xD4\xD0\xC6\xDA")  // 怀孕期
UI_TEXT("ZorvofarmTip5", str_animal_grow_Time5_tip, "str_animal_grow_Time5_tip", "\xC9\xFA\xB2\xFA\xC6\xDA")  // 生产期
UI_TEXT("ZorvofarmTip5", str_animal_grow_Time6_tip, "str_animal_grow_Time6_tip", "\xB3\xC9\xCA\xEC\xC6\xDA")  // 成熟期
UI_TEXT("ZorvofarmTip5", str_animal_grow_season_tip, "str_animal_grow_season_tip", "\xB5\xDA%d\xBC\xBE")  // 第%d季
UI_TEXT("ZorvofarmTip5", str_animal_eat_food_time_tip, "str_animal_eat_food_time_tip", "\xB3\xD4\xCA\xB3\xCA\xB1\xBC\xE4\xA3\xBA")  // 吃食时间：
UI_TEXT("ZorvofarmTip5", str_animal_next_grow_time_tip, "str_animal_next_grow_time_tip", "\xCF\xC2\xB4\xCE\xB3\xC9\xB3\xA4\xCA\xB1\xBC\xE4\xA3\xBA")  // 下次成长时间：
UI_TEXT("ZorvofarmTip5", str_animal_next_no_grow_time_tip, "str_animal_next_no_grow_time_tip", "\xB2\xBB\xD4\xD9\xB3\xC9\xB3\xA4")  // 不再成长
UI_TEXT("ZorvofarmTip5", str_shop_error_tip, "str_shop_error_tip", "\xB6\xD4\xB2\xBB\xC6\xF0,\xC4\xFA\xB5\xC4\xD4\xAA\xB1\xA6\xB2\xBB\xD7\xE3")  // 对不起,您的元宝不足
UI_TEXT("ZorvofarmTip5", str_mine_name_tip, "str_mine_name_tip", "\xCE\xD2\xB5\xC4\xC4\xC1\xB3\xA1")  // 我的牧场
UI_TEXT("ZorvofarmTip5", str_feed_animal_failed_tip, "str_feed_animal_failed_tip", "\xC4\xFA\xCB\xC7\xD1\xF8\xB5\xC4\xB6\xAF\xCE\xEF\xCA\xFD\xC1\xBF\xD2\xD1\xBE\xAD\xB4\xEF\xB5\xBD\xC9\xCF\xCF\xDE")  // 您饲养的动物数量已经达到上限
UI_TEXT("ZorvofarmTip5", str_Year, "str_Year", "\xC4\xEA")  // 年
UI_TEXT("ZorvofarmTip5", str_Month, "str_Month", "-")  // -
UI_TEXT("ZorvofarmTip5", str_Hour, "str_Hour", "\xD0\xA1\xCA\xB1")  // 小时
UI_TEXT("ZorvofarmTip5", str_Min, "str_Min", "\xB7\xD6\xD6\xD3")  // 分钟
UI_TEXT("ZorvofarmTip5", str_Sec, "str_Sec", "\xC3\xEB")  // 秒
UI_TEXT("ZorvofarmTip5", str_Help_Tip, "str_Help_Tip", "%s\xC0\xB4\xB0\xEF%s\xD6\xCE\xB2\xA1")  // %s来帮%s治病
UI_TEXT("ZorvofarmTip5", str_Help_PouHai, "str_Help_PouHai", "%s\xC0\xB4\xCA\xB9\xBB\xB5,%s\xC9\xFA\xB2\xA1\xC1\xCB")  // %s来使坏,%s生病了
UI_TEXT("ZorvofarmTip5", str_GanChan, "str_GanChan", "%s\xB0\xD1%s\xB8\xCF\xC8\xA5\xC9\xFA\xB2\xFA\xC1\xCB")  // %s把%s赶去生产了
UI_TEXT("ZorvofarmTip5", str_addGrass, "str_addGrass", "\xC0\xB4\xB0\xEF\xB3\xE8\xCE\xEF\xBC\xD3\xB2\xDD")  // 来帮宠物加草
UI_TEXT("ZorvofarmTip5", str_hanzi_steal_Tip, "str_hanzi_steal_Tip", "\xCD\xB5\xC1\xCB")  // 偷了
UI_TEXT("ZorvofarmTip6", str_today, "str_today", "\xBD\xF1\xCC\xEC")  // 今天
UI_TEXT("ZorvofarmTip6", str_yesterday, "str_yesterday", "\xD7\xF2\xCC\xEC")  // 昨天
UI_TEXT("ZorvofarmTip6", str_wo_Tip, "str_wo_Tip", "\xCE\xD2")  // 我
UI_TEXT("ZorvofarmTip6", str_buy_level_error, "str_buy_level_error", "\xB6\xD4\xB2\xBB\xC6\xF0\xA3\xAC\xC4\xFA\xB5\xC4\xB5\xC8\xBC\xB6\xB2\xBB\xB9\xBB")  // 对不起，您的等级不够
UI_TEXT("ZorvofarmTip6", str_Herbage_tip, "str_Herbage_tip", "\xC4\xC1\xB2\xDD")  // 牧草
UI_TEXT("ZorvofarmTip6", str_kuaijie_yijian_shouhuo, "str_kuaijie_yijian_shouhuo", "\xD2\xBB\xBC\xFC\xCA\xD5\xBB\xF1")  // 一键收获
UI_TEXT("ZorvofarmTip6", str_kuaijie__shouhuo, "str_kuaijie__shouhuo", "\xCA\xD5\xBB\xF1")  // 收获
UI_TEXT("ZorvofarmTip6", str_kuaijie_touqu, "str_kuaijie_touqu", "\xCD\xB5\xC8\xA1")  // 偷取
UI_TEXT("ZorvofarmTip6", str_kuaijie_yijiantouqu, "str_kuaijie_yijiantouqu", "\xD2\xBB\xBC\xFC\xCD\xB5\xC8\xA1")  // 一键偷取
UI_TEXT("ZorvofarmTip6", str_kuaijie_yijian_ganchan, "str_kuaijie_yijian_ganchan", "\xD2\xBB\xBC\xFC\xB8\xCF\xB2\xFA")  // 一键赶产
UI_TEXT("ZorvofarmTip6", str_kuaijie_ganchar, "str_kuaijie_ganchar", "\xB8\xCF\xB2\xFA")  // 赶产
UI_TEXT("ZorvofarmTip6", str_kuaijie_pohuai, "str_kuaijie_pohuai", "\xCF\xC2\xD2\xA9")  // 下药
UI_TEXT("ZorvofarmTip6", str_kuaijie_zhiliao, "str_kuaijie_zhiliao", "\xD6\xCE\xC1\xC6")  // 治疗
UI_TEXT("ZorvofarmTip6", str_animal_seaon, "str_animal_seaon", "\xBC\xBE\xB6\xAF\xCE\xEF")  // 季动物
UI_TEXT("ZorvofarmTip6", str_money_tip, "str_money_tip", "\xD4\xAA\xB1\xA6")  // 元宝
UI_TEXT("ZorvofarmTip6", str_grade_tip, "str_grade_tip", "\xBC\xB6")  // 级
UI_TEXT("ZorvofarmTip7", str_modify_head_error, "str_modify_head_error", "\xB6\xD4\xB2\xBB\xC6\xF0,\xD0\xDE\xB8\xC4\xCD\xB7\xCF\xF1\xCA\xA7\xB0\xDC,\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4")  // 对不起,修改头像失败,请稍后再试
UI_TEXT("ZorvofarmTip7", str_modify_nickname_error, "str_modify_nickname_error", "\xB6\xD4\xB2\xBB\xC6\xF0,\xD0\xDE\xB8\xC4\xEA\xC7\xB3\xC6\xCA\xA7\xB0\xDC,\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4")  // 对不起,修改昵称失败,请稍后再试
UI_TEXT("ZorvofarmTip7", str_panel_add_title, "str_panel_add_title", "\xCC\xED\xBC\xD3\xC4\xC1\xB2\xDD")  // 添加牧草
UI_TEXT("ZorvofarmTip7", str_bag_herbage_number, "str_bag_herbage_number", "\xB1\xB3\xB0\xFC\xC4\xC1\xB2\xDD\xA3\xBA")  // 背包牧草：
UI_TEXT("ZorvofarmTip7", str_Herbage_add_number, "str_Herbage_add_number", "\xCC\xED\xBC\xD3\xCA\xFD\xC1\xBF")  // 添加数量
UI_TEXT("ZorvofarmTip7", str_doctor_Animal_error, "str_doctor_Animal_error", "\xD6\xA4\xBE\xDD\xCA\xC7\xB2\xBB\xC4\xDC\xBB\xD9\xC3\xF0\xB5\xC4\xC5\xB6")  // 证据是不能毁灭的哦
UI_TEXT("ZorvofarmTip7", str_not_enough_money, "str_not_enough_money", "\xC0\xA9\xBD\xA8\xD0\xE8\xD2\xAA%d\xD4\xAA\xB1\xA6, \xC4\xFA\xB5\xC4\xD4\xAA\xB1\xA6\xB2\xBB\xD7\xE3.")  // 扩建需要%d元宝, 您的元宝不足.
UI_TEXT("ZorvofarmTip7", str_not_enough_leave, "str_not_enough_leave", "\xC0\xA9\xBD\xA8\xD0\xE8\xD2\xAA\xB4\xEF\xB5\xBD%d\xBC\xB6\xBA\xCD%d\xD4\xAA\xB1\xA6, \xBC\xD3\xD3\xCD\xB0\xC9.")  // 扩建需要达到%d级和%d元宝, 加油吧.
UI_TEXT("ZorvofarmTip7", str_herbage_current_number, "str_herbage_current_number", "\xB5\xB1\xC7\xB0\xC4\xC1\xB2\xDD\xA3\xBA")  // 当前牧草：
UI_TEXT("ZorvofarmTip7", str_herbage_total_number, "str_herbage_total_number", "\xC4\xC1\xB2\xDD\xD7\xDC\xCA\xFD\xA3\xBA")  // 牧草总数：
UI_TEXT("ZorvofarmTip7", str_update_money, "str_update_money", "\xC9\xFD\xBC\xB6\xBD\xAB\xBB\xA8\xB7\xD1%d\xD4\xAA\xB1\xA6, \xC8\xB7\xB6\xA8\xD2\xAA\xC9\xFD\xBC\xB6\xC2\xF0\xA3\xBF")  // 升级将花费%d元宝, 确定要升级吗？
UI_TEXT("ZorvofarmTip7", str_update_success, "str_update_success", "\xB9\xA7\xCF\xB2\xB3\xC9\xB9\xA6\xC9\xFD\xBC\xB6%s, \xC4\xE3\xBF\xC9\xD2\xD4\xCB\xC7\xD1\xF8\xB6\xE0\xD2\xBB\xD6\xBB\xB6\xAF\xCE\xEF\xC1\xCB")  // 恭喜成功升级%s, 你可以饲养多一只动物了
UI_TEXT("ZorvofarmTip7", str_wo, "str_wo", "\xCE\xD1")  // 窝
UI_TEXT("ZorvofarmTip7", str_peng, "str_peng", "\xC5\xEF")  // 棚
UI_TEXT("ZorvofarmTip7", str_update_tip1, "str_update_tip1", "\xA3\xA8\xC9\xFD\xBC\xB6\xCE\xD1\xC5\xEF\xBA\xF3\xBF\xC9\xD2\xD4\xB6\xE0\xCB\xC7\xD1\xF8\xD2\xBB\xD6\xBB\xB6\xAF\xCE\xEF\xA3\xA9")  // （升级窝棚后可以多饲养一只动物）
UI_TEXT("ZorvofarmTip7", str_update_tip2, "str_update_tip2", "\xC4\xFA\xB5\xC4\xD4\xAA\xB1\xA6\xB2\xBB\xD7\xE3\xA3\xAC\xCE\xDE\xB7\xA8\xCD\xEA\xB3\xC9\xC9\xFD\xBC\xB6\xA3\xA1")  // 您的元宝不足，无法完成升级！
UI_TEXT("ZorvofarmTip7", str_update_tip3, "str_update_tip3", "\xC4\xFA\xB5\xC4\xB5\xC8\xBC\xB6\xB2\xBB\xD7\xE3\xA3\xAC\xCE\xDE\xB7\xA8\xCD\xEA\xB3\xC9\xC9\xFD\xBC\xB6\xA3\xA1")  // 您的等级不足，无法完成升级！
UI_TEXT("ZorvofarmTip7", str_update_tip4, "str_update_tip4", "\xB3\xF6\xCF\xD6\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3\xA3\xAC\xCE\xDE\xB7\xA8\xCD\xEA\xB3\xC9\xC9\xFD\xBC\xB6\xA3\xA1")  // 出现未知错误，无法完成升级！
UI_TEXT("ZorvofarmTip7", str_network_timeout, "str_network_timeout", "\xCD\xF8\xC2\xE7\xC7\xEB\xC7\xF3\xB3\xAC\xCA\xB1\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF2\xD6\xD8\xCA\xD4\xA3\xA1")  // 网络请求超时，请稍候重试！
UI_TEXT("ZorvofarmTip7", str_network_error, "str_network_error", "\xCD\xF8\xC2\xE7\xB3\xF6\xB4\xED\xC0\xB2\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF2\xD6\xD8\xCA\xD4\xA3\xA1")  // 网络出错啦，请稍候重试！
UI_TEXT("ZorvofarmTip7", str_current_animal_number, "str_current_animal_number", "\xCB\xC7\xD1\xF8\xB6\xAF\xCE\xEF\xCA\xFD: %d/%d")  // 饲养动物数: %d/%d
UI_TEXT("ZorvofarmTip8", str_operator_failed, "str_operator_failed", "\xC4\xFA\xCF\xC2\xCA\xD6\xCC\xAB\xC2\xFD,\xD2\xD1\xBE\xAD\xB1\xBB\xB4\xA6\xC0\xED\xC1\xCB")  // 您下手太慢,已经被处理了
UI_TEXT("ZorvofarmTip8", str_steal_error_max_tip, "str_steal_error_max_tip", "\xCB\xF9\xCA\xA3\xCE\xDE\xBC\xB8,\xD2\xD1\xBE\xAD\xB2\xBB\xC4\xDC\xD4\xD9\xCD\xB5\xC1\xCB")  // 所剩无几,已经不能再偷了
UI_TEXT("ZorvofarmTip8", str_steal_error_no_product_tip, "str_steal_error_no_product_tip", "\xC4\xFA\xCF\xC2\xCA\xD6\xCC\xAB\xC2\xFD,\xD2\xD1\xBE\xAD\xCE\xDE\xB2\xFA\xC6\xB7\xBF\xC9\xCD\xB5\xC1\xCB")  // 您下手太慢,已经无产品可偷了
UI_TEXT("ZorvofarmTip8", str_animal_not_exist, "str_animal_not_exist", "\xB8\xC3\xB6\xAF\xCE\xEF\xD2\xD1\xBE\xAD\xB2\xBB\xB4\xE6\xD4\xDA\xC1\xCB")  // 该动物已经不存在了
UI_TEXT("ZorvofarmTip8", str_server_busy, "str_server_busy", "\xB7\xFE\xCE\xF1\xC6\xF7\xC3\xA6,\xC7\xEB\xC9\xD4\xBA\xF2\xD6\xD8\xCA\xD4")  // 服务器忙,请稍候重试
UI_TEXT("ZorvofarmTip8", str_drug_over, "str_drug_over", "\xC4\xFA\xBD\xF1\xCC\xEC\xD2\xD1\xBE\xAD\xCF\xC2\xD2\xA9" "50\xB4\xCE\xC1\xCB,\xC7\xEB\xC3\xF7\xCC\xEC\xD4\xD9\xC0\xB4")  // 您今天已经下药50次了,请明天再来
UI_TEXT("ZorvofarmTip8", str_no_task_info, "str_no_task_info", "\xB5\xB1\xC7\xB0\xC3\xBB\xD3\xD0\xC8\xCE\xCE\xF1")  // 当前没有任务
UI_TEXT("ZorvofarmTip8", str_panel_task_text, "str_panel_task_text", "\xC8\xCE\xCE\xF1\xD0\xC5\xCF\xA2")  // 任务信息
UI_TEXT("ZorvofarmTip8", str_relogin_error, "str_relogin_error", "\xBA\xCD\xB7\xFE\xCE\xF1\xC6\xF7\xB5\xC4\xC1\xAC\xBD\xD3\xB1\xBB\xD6\xD8\xD6\xC3,\xC7\xEB\xB0\xB4\xC8\xB7\xB6\xA8\xCD\xCB\xB3\xF6\xA1\xA3")  // 和服务器的连接被重置,请按确定退出。
UI_TEXT("ZorvofarmTip8", str_herbage_tip1, "str_herbage_tip1", "\xC3\xBF\xCC\xED\xBC\xD3" "10\xBF\xC5\xC4\xC1\xB2\xDD\xA3\xAC\xCB\xCD" "1\xB5\xE3\xBE\xAD\xD1\xE9")  // 每添加10颗牧草，送1点经验
UI_TEXT("ZorvofarmTip8", str_no_relevant_goods, "str_no_relevant_goods", "\xD4\xDD\xCE\xDE\xCF\xE0\xB9\xD8\xC9\xCC\xC6\xB7\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF2\xC1\xF4\xD2\xE2\xA1\xA3")  // 暂无相关商品，请稍候留意。
UI_TEXT("ZorvofarmTip8", str_ganchan_no_animal, "str_ganchan_no_animal", "\xCF\xD6\xD4\xDA\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xD4\xB8\xCF\xB2\xFA\xB5\xC4\xB6\xAF\xCE\xEF\xA1\xA3")  // 现在没有可以赶产的动物。
UI_TEXT("ZorvofarmTip8", str_steal_no_animal, "str_steal_no_animal", "\xCF\xD6\xD4\xDA\xC3\xBB\xD3\xD0\xB6\xAB\xCE\xF7\xBF\xC9\xCD\xB5\xA3\xAC\xB5\xC8\xBB\xE1\xB6\xF9\xD4\xD9\xC0\xB4\xB0\xC9\xA3\xA1")  // 现在没有东西可偷，等会儿再来吧！
UI_TEXT("ZorvofarmTip8", str_cure_no_animal, "str_cure_no_animal", "\xCF\xD6\xD4\xDA\xC3\xBB\xD3\xD0\xD0\xE8\xD2\xAA\xD6\xCE\xC1\xC6\xB5\xC4\xB6\xAF\xCE\xEF\xA1\xA3")  // 现在没有需要治疗的动物。
UI_TEXT("ZorvofarmTip8", str_drug_no_animal, "str_drug_no_animal", "\xCF\xD6\xD4\xDA\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xD4\xCF\xC2\xD2\xA9\xB5\xC4\xB6\xAF\xCE\xEF\xA3\xAC\xC8\xA5\xBF\xB4\xBF\xB4\xB1\xF0\xB5\xC4\xC4\xC1\xB3\xA1\xB0\xC9\xA3\xA1")  // 现在没有可以下药的动物，去看看别的牧场吧！
UI_TEXT("ZorvofarmTip8", str_gain_no_animal, "str_gain_no_animal", "\xC3\xBB\xD3\xD0\xB6\xAB\xCE\xF7\xBF\xC9\xD2\xD4\xCA\xD5\xBB\xF1\xC1\xCB\xA3\xAC\xBC\xCC\xD0\xF8\xC5\xAC\xC1\xA6\xB0\xC9\xA3\xA1")  // 没有东西可以收获了，继续努力吧！
UI_TEXT("ZorvofarmTip8", str_loadscene_data_failed, "str_loadscene_data_failed", "\xD3\xCE\xCF\xB7\xCA\xFD\xBE\xDD\xB3\xF5\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC,\xC7\xEB\xCD\xCB\xB3\xF6,\xD4\xD9\xBD\xF8\xD0\xD0\xB3\xA2\xCA\xD4")  // 游戏数据初始化失败,请退出,再进行尝试
UI_TEXT("ZorvofarmTip8", str_sell_product, "str_sell_product", "\xC2\xF4\xB3\xF6\xB2\xFA\xC6\xB7")  // 卖出产品
UI_TEXT("ZorvofarmTip8", str_sell_number, "str_sell_number", "\xC2\xF4\xB3\xF6\xCA\xFD\xC1\xBF(1-")  // 卖出数量(1-
UI_TEXT("ZorvofarmTip8", str_product_name, "str_product_name", "\xB2\xFA\xC6\xB7\xC3\xFB\xB3\xC6")  // 产品名称
UI_TEXT("ZorvofarmTip8", str_product_price, "str_product_price", "\xB5\xA5\xB8\xF6\xCA\xDB\xBC\xDB\xA3\xBA")  // 单个售价：
UI_TEXT("ZorvofarmTip8", str_product_total_price, "str_product_total_price", "\xD7\xDC\xBC\xC6\xCA\xD5\xC8\xEB\xA3\xBA")  // 总计收入：
UI_TEXT("ZorvofarmTip8", str_my_friends, "str_my_friends", "\xCE\xD2\xB5\xC4\xBA\xC3\xD3\xD1")  // 我的好友
UI_TEXT("ZorvofarmTip8", str_sort_friends, "str_sort_friends", "\xC5\xC5\xD0\xD0\xB0\xF1")  // 排行榜
UI_TEXT("ZorvofarmTip8", str_know_me, "str_know_me", "\xC8\xCF\xCA\xB6\xCE\xD2\xB5\xC4\xC8\xCB")  // 认识我的人
UI_TEXT("ZorvofarmTip9", str_add_friend_tips, "str_add_friend_tips", "\xC4\xFA\xCA\xC7\xB7\xF1\xD2\xAA\xBC\xD3\xB6\xD4\xB7\xBD\xCE\xAA\xBA\xC3\xD3\xD1?")  // 您是否要加对方为好友?
UI_TEXT("ZorvofarmTip9", str_add_more_friends, "str_add_more_friends", "\xCC\xED\xBC\xD3\xB8\xFC\xB6\xE0\xBA\xC3\xD3\xD1")  // 添加更多好友
UI_TEXT("ZorvofarmTip9", str_know_me_friend_emptye, "str_know_me_friend_emptye", "\xC4\xFA\xB5\xB1\xC7\xB0\xBB\xB9\xC3\xBB\xD3\xD0\xBF\xC9\xCC\xED\xBC\xD3\xB5\xC4\xBA\xC3\xD3\xD1")  // 您当前还没有可添加的好友
UI_TEXT("ZorvofarmTip9", str_invite_friend, "str_invite_friend", "\xCD\xC6\xBC\xF6\xB8\xF8\xBA\xC3\xD3\xD1")  // 推荐给好友
UI_TEXT("ZorvofarmTip9", str_user_feedback, "str_user_feedback", "\xB7\xB4\xC0\xA1")  // 反馈
UI_TEXT("ZorvofarmTip9", str_invite_again, "str_invite_again", "\xD4\xD9\xB4\xCE\xCD\xC6\xBC\xF6")  // 再次推荐
UI_TEXT("ZorvofarmTip9", str_invite_text, "str_invite_text", "\xCD\xC6\xBC\xF6")  // 推荐
UI_TEXT("ZorvofarmTip9", str_congratulations_text, "str_congratulations_text", "\xB9\xA7\xCF\xB2\xC4\xE3")  // 恭喜你
UI_TEXT("ZorvofarmTip9", str_enter_text, "str_enter_text", "\xC8\xB7\xB6\xA8")  // 确定
UI_TEXT("ZorvofarmTip9", str_not_support_in_pc, "str_not_support_in_pc", "\xC7\xEB\xCD\xA8\xB9\xFD\xC4\xFA\xB5\xC4\xCA\xD6\xBB\xFA\xBF\xCD\xBB\xA7\xB6\xCB\xC0\xB4\xCD\xEA\xB3\xC9\xB8\xC3\xCF\xEE\xB2\xD9\xD7\xF7")  // 请通过您的手机客户端来完成该项操作
UI_TEXT("ZorvofarmTip9", str_invite_no_friend, "str_invite_no_friend", "\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xD4\xD1\xFB\xC7\xEB\xB5\xC4\xBA\xC3\xD3\xD1")  // 没有可以邀请的好友
UI_TEXT("ZorvofarmTip9", str_RMB_unit, "str_RMB_unit", "\xD4\xAA")  // 元
UI_TEXT("ZorvofarmTip9", str_paytype_yuanbao, "str_paytype_yuanbao", "\xD4\xAA\xB1\xA6\xB9\xBA\xC2\xF2")  // 元宝购买
UI_TEXT("ZorvofarmTip9", str_paytype_rmb, "str_paytype_rmb", "\xB8\xB6\xB7\xD1\xB9\xBA\xC2\xF2")  // 付费购买
UI_TEXT("ZorvofarmTip9", str_kaijie_Props, "str_kaijie_Props", "\xCA\xB9\xD3\xC3\xB5\xC0\xBE\xDF")  // 使用道具
UI_TEXT("ZorvofarmTip9", str_kaijie_close, "str_kaijie_close", "\xB9\xD8\xB1\xD5")  // 关闭
UI_TEXT("ZorvofarmTip9", str_useprops_no_suitable_animal, "str_useprops_no_suitable_animal", "\xB5\xB1\xC7\xB0\xC3\xBB\xD3\xD0\xBA\xCF\xCA\xCA\xB5\xC4\xB3\xE8\xCE\xEF\xBF\xC9\xD2\xD4\xCA\xB9\xD3\xC3\xB8\xC3\xB5\xC0\xBE\xDF")  // 当前没有合适的宠物可以使用该道具
UI_TEXT("ZorvofarmTip9", str_pre_see_text, "str_pre_see_text", "\xD4\xA4\xC0\xC0")  // 预览
UI_TEXT("ZorvofarmTip9", str_close_preview_text, "str_close_preview_text", "\xBD\xE1\xCA\xF8\xD4\xA4\xC0\xC0")  // 结束预览
UI_TEXT("ZorvofarmTip9", str_sms_gernate, "str_sms_gernate", "\xB6\xCC\xD0\xC5\xB6\xA9\xB5\xA5\xD5\xFD\xD4\xDA\xC9\xFA\xB3\xC9\xD6\xD0...")  // 短信订单正在生成中...
UI_TEXT("ZorvofarmTip9", str_sms_con, "str_sms_con", "\xB6\xCC\xD0\xC5\xD6\xA7\xB8\xB6\xC8\xB7\xC8\xCF\xCA\xB1\xBC\xE4\xBD\xCF\xB3\xA4\xA3\xAC\xC7\xEB\xC9\xD4\xB5\xC8\xA1\xA3\xC4\xFA\xBF\xC9\xD2\xD4\xCF\xC8\xB9\xD8\xB1\xD5\xC3\xE6\xB0\xE5\xA3\xAC\xD6\xA7\xB8\xB6\xBD\xAB\xD4\xDA\xBA\xF3\xCC\xA8\xBD\xF8\xD0\xD0\xA1\xA3")  // 短信支付确认时间较长，请稍等。您可以先关闭面板，支付将在后台进行。
UI_TEXT("ZorvofarmTip9", str_sms_com, "str_sms_com", "\xD3\xC3\xB5\xE7\xC4\xD4\xB5\xC7\xC2\xBCZorvo\xD5\xCB\xBB\xA7\xCD\xF8\xD5\xBE\xB3\xE4\xD6\xB5\xB8\xFC\xBF\xEC\xBD\xDD\xA1\xA3")  // 用电脑登录Zorvo账户网站充值更快捷。
UI_TEXT("ZorvofarmTip9", str_paid_info_title, "str_paid_info_title", "\xBD\xBB\xD2\xD7\xBC\xC7\xC2\xBC")  // 交易记录
UI_TEXT("ZorvofarmTip9", str_paid_account_info, "str_paid_account_info", "%s  \xCF\xFB\xB7\xD1\xCA\xDE\xCA\xAF\xA3\xBA%.1f")  // %s  消费兽石：%.1f
UI_TEXT("ZorvofarmTip9", str_rmb, "str_rmb", "\xC8\xCB\xC3\xF1\xB1\xD2")  // 人民币
UI_TEXT("ZorvofarmTip9", str_product_totalprice_hint, "str_product_totalprice_hint", "\xB1\xBE\xB4\xCE\xB9\xBA\xC2\xF2\xA3\xBA%.1f \xCA\xDE\xCA\xAF")  // 本次购买：%.1f 兽石
UI_TEXT("ZorvofarmTip9", str_order_hint, "str_order_hint", "\xB6\xA9\xB5\xA5\xCC\xE1\xCA\xBE")  // 订单提示
UI_TEXT("ZorvofarmTip9", str_Zorvoaccount, "str_Zorvoaccount", "Zorvo\xD5\xCB\xBB\xA7")  // Zorvo账户
UI_TEXT("ZorvofarmTip9", str_ModifyNickName, "str_ModifyNickName", "\xB5\xE3\xBB\xF7\xD0\xDE\xB8\xC4\xEA\xC7\xB3\xC6")  // 点击修改昵称
UI_TEXT("ZorvofarmTip9", str_Zorvoaccount_money, "str_Zorvoaccount_money", "\xCA\xDE\xCA\xAF\xA3\xBA")  // 兽石：
UI_TEXT("ZorvofarmTip9", str_order_Zorvoaccount, "str_order_Zorvoaccount", "\xB9\xBA\xC2\xF2\xB3\xC9\xB9\xA6\xA3\xAC\xB1\xBE\xB4\xCE\xB9\xBA\xC2\xF2\xB9\xB2\xBB\xA8\xB7\xD1\xCA\xDE\xCA\xAF %.1f")  // 购买成功，本次购买共花费兽石 %.1f
UI_TEXT("ZorvofarmTip9", str_Zorvoaccount_hint, "str_Zorvoaccount_hint", "\xCC\xE1\xCA\xBE\xA3\xBA\xB5\xB1\xD3\xE0\xB6\xEE\xB2\xBB\xD7\xE3\xCA\xB1\xBD\xAB\xCA\xB9\xD3\xC3\xB6\xCC\xD0\xC5\xD6\xA7\xB8\xB6\xA3\xAC\xB6\xCC\xD0\xC5\xD6\xA7\xB8\xB6\xCA\xC7\xCD\xA8\xB9\xFD\xB6\xCC\xD0\xC5\xB7\xBD\xCA\xBD\xB4\xD3\xCA\xD6\xBB\xFA\xBB\xB0\xB7\xD1\xD6\xD0\xCA\xB5\xCF\xD6\xD6\xA7\xB8\xB6\xA1\xA3")  // 提示：当余额不足时将使用短信支付，短信支付是通过短信方式从手机话费中实现支付。
UI_TEXT("ZorvofarmTip9", str_1_10, "str_1_10", "1\xD4\xAA = 10 \xCA\xDE\xCA\xAF")  // 1元 = 10 兽石
UI_TEXT("ZorvofarmTip9", str_buy_failure, "str_buy_failure", "\xD3\xC9\xD3\xDA%s,\xB8\xB6\xB7\xD1\xB9\xBA\xC2\xF2\xCA\xA7\xB0\xDC\xA3\xAC\xC7\xEB\xD6\xD8\xCA\xD4\xA1\xA3")  // 由于%s,付费购买失败，请重试。
UI_TEXT("ZorvofarmTip9", str_you_account, "str_you_account", "\xD5\xCB\xBB\xA7\xD3\xE0\xB6\xEE\xA3\xBA%.1f \xCA\xDE\xCA\xAF")  // 账户余额：%.1f 兽石
UI_TEXT("ZorvofarmTip9", str_sms_hint, "str_sms_hint", "\xC4\xE3\xB5\xC4\xD5\xCB\xBB\xA7\xCA\xDE\xCA\xAF\xB2\xBB\xD7\xE3\xA3\xAC\xD0\xE8\xD2\xAA\xB6\xCC\xD0\xC5\xD6\xA7\xB8\xB6\xA1\xA3\xB6\xCC\xD0\xC5\xD6\xA7\xB8\xB6\xD7\xEE\xB5\xCD\xB3\xE4\xD6\xB5" "2\xD4\xAA")  // 你的账户兽石不足，需要短信支付。短信支付最低充值2元
UI_TEXT("ZorvofarmTip9", str_error_10043, "str_error_10043", "\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3")  // 参数错误
UI_TEXT("ZorvofarmTip9", str_error_10071, "str_error_10071", "\xCE\xB4\xB0\xF3\xB6\xA8Zorvo\xD5\xCB\xBA\xC5")  // 未绑定Zorvo账号
UI_TEXT("ZorvofarmTip9", str_error_10066, "str_error_10066", "\xBD\xE2\xC3\xDC\xCA\xA7\xB0\xDC")  // 解密失败
UI_TEXT("ZorvofarmTip9", str_error_10004, "str_error_10004", "\xB7\xFE\xCE\xF1\xC6\xF7\xD2\xEC\xB3\xA3")  // 服务器异常
UI_TEXT("ZorvofarmTip9", str_error_10067, "str_error_10067", "\xD3\xC3\xBB\xA7\xC9\xD0\xCE\xB4\xBF\xAA\xBB\xA7")  // 用户尚未开户
UI_TEXT("ZorvofarmTip9", str_error_10065, "str_error_10065", "\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3")  // 密码错误
UI_TEXT("ZorvofarmTip9", str_error_10048, "str_error_10048", "\xB7\xFE\xCE\xF1\xC6\xF7\xC3\xA6")  // 服务器忙
UI_TEXT("ZorvofarmTip9", str_error_10014, "str_error_10014", "\xD6\xD6\xD7\xD3ID\xB2\xBB\xB4\xE6\xD4\xDA")  // 种子ID不存在
UI_TEXT("ZorvofarmTip9", str_error_10039, "str_error_10039", "\xB5\xC8\xBC\xB6\xB2\xBB\xB9\xBB")  // 等级不够
UI_TEXT("ZorvofarmTip9", str_error_10031, "str_error_10031", "\xB8\xC3\xCE\xEF\xC6\xB7\xB2\xBB\xBF\xC9\xCF\xFA\xCA\xDB")  // 该物品不可销售
UI_TEXT("ZorvofarmTip9", str_error_10033, "str_error_10033", "\xB8\xC3\xCE\xEF\xC6\xB7\xB2\xBB\xBF\xC9\xD3\xC3" "F\xB1\xD2\xB9\xBA\xC2\xF2")  // 该物品不可用F币购买
UI_TEXT("ZorvofarmTip9", str_error_10076, "str_error_10076", "\xB8\xC3\xCA\xD6\xBB\xFA\xBA\xC5\xC4\xBF\xC7\xB0\xB2\xBB\xD6\xA7\xB3\xD6\xB6\xCC\xD0\xC5\xD6\xA7\xB8\xB6")  // 该手机号目前不支持短信支付
UI_TEXT("ZorvofarmTip9", str_error_10074, "str_error_10074", "\xD0\xE8\xD2\xAA\xCA\xE4\xC8\xEB\xBD\xBB\xD2\xD7\xC3\xDC\xC2\xEB")  // 需要输入交易密码
UI_TEXT("ZorvofarmTip9", str_error_00000, "str_error_00000", "\xC6\xE4\xCB\xFB\xD4\xAD\xD2\xF2")  // 其他原因
UI_TEXT("ZorvofarmTip9", str_none_record, "str_none_record", "\xD4\xDD\xCE\xDE\xCF\xFB\xB7\xD1\xBC\xC7\xC2\xBC")  // 暂无消费记录
UI_TEXT("ZorvofarmTip9", str_buy, "str_buy", "\xC8\xB7\xC8\xCF\xB9\xBA\xC2\xF2")  // 确认购买
UI_TEXT("ZorvofarmTip9", str_btn_cancel, "str_btn_cancel", "\xC8\xA1\xCF\xFB")  // 取消
UI_TEXT("ZorvofarmTip9", str_btn_exit, "str_btn_exit", "\xCD\xCB\xB3\xF6")  // 退出
UI_TEXT("ZorvofarmTip9", str_btn_register, "str_btn_register", "\xD7\xA2\xB2\xE1")  // 注册
UI_TEXT("ZorvofarmTip9", str_btn_retry, "str_btn_retry", "\xD6\xD8\xCA\xD4")  // 重试
UI_TEXT("ZorvofarmTip9", str_btn_ok, "str_btn_ok", "\xC8\xB7\xC8\xCF")  // 确认
UI_TEXT("ZorvofarmTip9", str_btn_close, "str_btn_close", "\xB9\xD8\xB1\xD5")  // 关闭
UI_TEXT("ZorvofarmTip9", str_btn_average, "str_btn_average", "\xC8\xAB\xB2\xBF\xC2\xF4\xB3\xF6")  // 全部卖出
UI_TEXT("ZorvofarmTip9", str_btn_add, "str_btn_add", "\xCC\xED\xBC\xD3")  // 添加
UI_TEXT("ZorvofarmTip9", str_btn_add_nickname, "str_btn_add_nickname", "\xB4\xB4\xBD\xA8\xEA\xC7\xB3\xC6")  // 创建昵称
UI_TEXT("ZorvofarmTip9", str_btn_gain, "str_btn_gain", "\xC1\xEC\xC8\xA1")  // 领取
UI_TEXT("ZorvofarmTip9", str_btn_replace_head, "str_btn_replace_head", "\xB8\xFC\xBB\xBB\xCD\xB7\xCF\xF1")  // 更换头像
UI_TEXT("ZorvofarmTip9", str_btn_setting_head, "str_btn_setting_head", "\xC9\xE8\xD6\xC3\xCD\xB7\xCF\xF1")  // 设置头像
UI_TEXT("ZorvofarmTip9", str_btn_next, "str_btn_next", "\xCF\xC2\xD2\xBB\xD2\xB3")  // 下一页
UI_TEXT("ZorvofarmTip9", str_btn_pre, "str_btn_pre", "\xC9\xCF\xD2\xBB\xD2\xB3")  // 上一页
UI_TEXT("ZorvofarmTip9", str_animal, "str_animal", "\xB6\xAF\xCE\xEF")  // 动物
UI_TEXT("ZorvofarmTip9", str_prop, "str_prop", "\xB5\xC0\xBE\xDF")  // 道具
UI_TEXT("ZorvofarmTip9", str_decorate, "str_decorate", "\xD7\xB0\xCA\xCE")  // 装饰
UI_TEXT("ZorvofarmTip9", str_no_leave_msg, "str_no_leave_msg", "\xB5\xB1\xC7\xB0\xC3\xBB\xD3\xD0\xC1\xF4\xD1\xD4\xD0\xC5\xCF\xA2")  // 当前没有留言信息
UI_TEXT("ZorvofarmTip9", str_add_friend_title, "str_add_friend_title", "\xCA\xD6\xC6\xF8\xB2\xBB\xB4\xED")  // 手气不错
UI_TEXT("ZorvofarmTip9", str_store_empty, "str_store_empty", "\xB2\xD6\xBF\xE2\xBF\xD5\xBF\xD5,\xC0\xCF\xCA\xF3\xB6\xBC\xB2\xBB\xBB\xE1\xB9\xE2\xB9\xCB")  // 仓库空空,老鼠都不会光顾
UI_TEXT("ZorvofarmTip9", str_friend_empty, "str_friend_empty", "\xBA\xC3\xD3\xD1\xCC\xAB\xC9\xD9\xA3\xBF\n\xBF\xEC\xC8\xA5\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1\xB0\xC9\xA3\xA1")  // 好友太少？⏎快去寻找好友吧！
UI_TEXT("ZorvofarmTip9", str_expert_title, "str_expert_title", "\xB4\xEF\xC8\xCB\xCC\xD8\xC8\xA8")  // 达人特权
UI_TEXT("ZorvofarmTip9", str_my_privilege, "str_my_privilege", "\xCE\xD2\xB5\xC4\xCC\xD8\xC8\xA8")  // 我的特权
UI_TEXT("ZorvofarmTip9", str_xxx_privilege, "str_xxx_privilege", "%s\xCC\xD8\xC8\xA8")  // %s特权
UI_TEXT("ZorvofarmTip9", str_xxx_increase, "str_xxx_increase", "1\xA1\xA2%s\xD3\xD7\xE1\xCC\xD4\xF6\xB2\xFA")  // 1、%s幼崽增产
UI_TEXT("ZorvofarmTip9", str_xxx_minus, "str_xxx_minus", "2\xA1\xA2%s\xC9\xFA\xB3\xA4\xCA\xB1\xBC\xE4\xCB\xF5\xB6\xCC")  // 2、%s生长时间缩短
UI_TEXT("ZorvofarmTip9", str_expert_rank, "str_expert_rank", "\xC3\xFB\xB4\xCE")  // 名次
UI_TEXT("ZorvofarmTip9", str_expert_inc, "str_expert_inc", "\xD3\xD7\xE1\xCC\xD4\xF6\xB2\xFA")  // 幼崽增产
UI_TEXT("ZorvofarmTip9", str_expert_min, "str_expert_min", "\xC9\xFA\xB3\xA4\xCB\xF5\xCA\xB1")  // 生长缩时
UI_TEXT("ZorvofarmTip9", str_expert_hint, "str_expert_hint", "\xCB\xB5\xC3\xF7\xA3\xBA\xD2\xD4\xC9\xCF\xCC\xD8\xC8\xA8\xD6\xBB\xD5\xEB\xB6\xD4\xD3\xD0\xC5\xC5\xC3\xFB\xB5\xC4\xB6\xAF\xCE\xEF")  // 说明：以上特权只针对有排名的动物
UI_TEXT("ZorvofarmTip9", str_pesent_hint, "str_pesent_hint", "\xC4\xE3\xD5\xFD\xD4\xDA\xCA\xB9\xD3\xC3\xB8\xC3\xD7\xB0\xCA\xCE\xA3\xAC\xCA\xC7\xB7\xF1\xBC\xCC\xD0\xF8\xD4\xF9\xCB\xCD")  // 你正在使用该装饰，是否继续赠送
UI_TEXT("ZorvofarmTip9", str_will_pay, "str_will_pay", "\xB3\xE4\xD6\xB5")  // 充值
UI_TEXT("ZorvofarmTip9", str_will_pay_desc, "str_will_pay_desc", "\xB3\xE4\xD6\xB5\xCB\xB5\xC3\xF7")  // 充值说明
UI_TEXT("ZorvofarmTip9", str_what_animal_money, "str_what_animal_money", "1\xA1\xA2\xCA\xB2\xC3\xB4\xCA\xC7\xCA\xDE\xCA\xAF\xA3\xBF")  // 1、什么是兽石？
UI_TEXT("ZorvofarmTip9", str_answer_animal_money, "str_answer_animal_money", "1\xA1\xA2\xCA\xB2\xC3\xB4\xCA\xC7\xCA\xDE\xCA\xAF\xA3\xBF\n\xCA\xDE\xCA\xAF\xCA\xC7\xA1\xB6Zorvo\xC4\xC1\xB3\xA1\xA1\xB7\xD6\xD0\xB5\xC4\xB4\xFA\xB1\xD2\xA3\xAC\xD4\xDA\xD3\xCE\xCF\xB7\xD6\xD0\xD3\xEB\xC8\xCB\xC3\xF1\xB1\xD2\xCD\xA8\xD3\xC3\xA3\xAC\xB6\xD2\xBB\xBB\xB1\xC8\xC0\xFD\xCE\xAA\xA3\xBA" "1\xD4\xAA = 10\xCA\xDE\xCA\xAF")  // 1、什么是兽石？⏎兽石是《Zorvo牧场》中的代币，在游戏中与人民币通用，兑换比例为：1元 = 10兽石
UI_TEXT("ZorvofarmTip9", str_how_will_pay, "str_how_will_pay", "2\xA1\xA2\xC8\xE7\xBA\xCE\xB3\xE4\xD6\xB5\xA3\xBF")  // 2、如何充值？
UI_TEXT("ZorvofarmTip9", str_answer_will_pay, "str_answer_will_pay", "2\xA1\xA2\xC8\xE7\xBA\xCE\xB3\xE4\xD6\xB5\xA3\xBF\n\xB5\xC7\xC2\xBCZorvo\xD5\xCB\xBB\xA7\xCD\xF8\xD5\xBE\xA3\xAC\xB5\xE3\xBB\xF7\xA1\xB0\xB3\xE4\xD6\xB5\xA1\xB1\xB0\xB4\xC5\xA5\xA3\xAC\xD1\xA1\xD4\xF1\xD5\xCB\xBB\xA7\xB3\xE4\xD6\xB5\xBC\xB4\xBF\xC9\xA1\xA3")  // 2、如何充值？⏎登录Zorvo账户网站，点击“充值”按钮，选择账户充值即可。
UI_TEXT("ZorvofarmTip9", str_retry, "str_retry", "\xD6\xD8\xCA\xD4")  // 重试
UI_TEXT("ZorvofarmTip9", str_not_enough_animal_money, "str_not_enough_animal_money", "\xD3\xE0\xB6\xEE\xB2\xBB\xD7\xE3\xA3\xA1\xC7\xEB\xB3\xE4\xD6\xB5\xBA\xF3\xD4\xD9\xBD\xF8\xD0\xD0\xB9\xBA\xC2\xF2")  // 余额不足！请充值后再进行购买
UI_TEXT("ZorvofarmTip9", str_success_to_paid, "str_success_to_paid", "\xD6\xA7\xB8\xB6\xB3\xC9\xB9\xA6")  // 支付成功
UI_TEXT("ZorvofarmTip9", str_failure_to_paid, "str_failure_to_paid", "\xD6\xA7\xB8\xB6\xCA\xA7\xB0\xDC")  // 支付失败
UI_TEXT("ZorvofarmTip9", str_expert_accelerate, "str_expert_accelerate", "\xB4\xEF\xC8\xCB\xBC\xD3\xCB\xD9")  // 达人加速
UI_TEXT("ZorvofarmTip9", str_buy_hint_pc, "str_buy_hint_pc", "\xD3\xE0\xB6\xEE\xB2\xBB\xD7\xE3\xCA\xB1\xA3\xAC\xC4\xFA\xBF\xC9\xD2\xD4\xB5\xC7\xC2\xBCZorvo\xD5\xCB\xBB\xA7\xCD\xF8\xD5\xBE\xB3\xE4\xD6\xB5\xA1\xA3")  // 余额不足时，您可以登录Zorvo账户网站充值。
UI_TEXT("ZorvofarmTip10", str_bag_empty_text, "str_bag_empty_text", "\xD4\xDD\xCE\xDE\xCF\xE0\xB9\xD8\xCE\xEF\xC6\xB7,\xBF\xEC\xC8\xA5\xC9\xCC\xB5\xEA\xB9\xE4\xB9\xE4\xB0\xC9")  // 暂无相关物品,快去商店逛逛吧
UI_TEXT("ZorvofarmTip10", str_useProps_error, "str_useProps_error", "\xC4\xFA\xCF\xC2\xCA\xD6\xCC\xAB\xC2\xFD\xD2\xD1\xBE\xAD\xB2\xBB\xC4\xDC\xD4\xD9\xCA\xB9\xD3\xC3\xB8\xC3\xC0\xE0\xCE\xEF\xC6\xB7\xC1\xCB")  // 您下手太慢已经不能再使用该类物品了
UI_TEXT("ZorvofarmTip10", str_useProps_noGoods, "str_useProps_noGoods", "%s\xD2\xD1\xBE\xAD\xD3\xC3\xCD\xEA,\xBF\xEC\xC8\xA5\xC9\xCC\xB5\xEA\xC7\xC6\xC7\xC6\xB0\xC9")  // %s已经用完,快去商店瞧瞧吧
UI_TEXT("ZorvofarmTip10", str_ornament_buy_error, "str_ornament_buy_error", "\xD6\xBB\xD3\xD0\xD4\xDA\xD7\xD4\xBC\xBA\xB5\xC4\xC4\xC1\xB3\xA1\xB2\xC5\xC4\xDC\xBD\xF8\xD0\xD0\xD7\xB0\xCA\xCE")  // 只有在自己的牧场才能进行装饰
UI_TEXT("ZorvofarmTip10", str_ornament_state_buy, "str_ornament_state_buy", "\xD2\xD1\xB9\xBA\xC2\xF2")  // 已购买
UI_TEXT("ZorvofarmTip10", str_ornament_state_not_buy, "str_ornament_state_not_buy", "\xCE\xB4\xB9\xBA\xC2\xF2")  // 未购买
UI_TEXT("ZorvofarmTip10", str_ornament_state_used, "str_ornament_state_used", "\xD2\xD1\xCA\xB9\xD3\xC3")  // 已使用
UI_TEXT("ZorvofarmTip10", str_ornament_usestate_not_buy, "str_ornament_usestate_not_buy", "\xBB\xB9\xCE\xB4\xB9\xBA\xC2\xF2\xB8\xC3\xD7\xB0\xCA\xCE,\xBF\xEC\xC8\xA5\xC9\xCC\xB5\xEA\xD6\xD0\xB9\xE4\xB9\xE4\xB0\xC9")  // 还未购买该装饰,快去商店中逛逛吧
UI_TEXT("ZorvofarmTip10", str_use_ornament_cancel_success, "str_use_ornament_cancel_success", "\xC8\xA1\xCF\xFB\xD7\xB0\xCA\xCE\xB3\xC9\xB9\xA6")  // 取消装饰成功
UI_TEXT("ZorvofarmTip10", str_use_ornament_setting_success, "str_use_ornament_setting_success", "\xD7\xB0\xCA\xCE\xB3\xC9\xB9\xA6")  // 装饰成功
UI_TEXT("ZorvofarmTip10", str_use_ornament_buy_error, "str_use_ornament_buy_error", "\xB8\xC3\xCE\xEF\xC6\xB7\xD2\xD1\xB9\xBA\xC2\xF2\xB9\xFD, \xCE\xDE\xD0\xE8\xD4\xD9\xB9\xBA\xC2\xF2")  // 该物品已购买过, 无需再购买
UI_TEXT("ZorvofarmTip10", str_use_props_goods_empty, "str_use_props_goods_empty", "\xCE\xEF\xC6\xB7\xD2\xD1\xCA\xB9\xD3\xC3\xCD\xEA\xA3\xAC\xBF\xEC\xC8\xA5\xC9\xCC\xB5\xEA\xD6\xD0\xB9\xBA\xC2\xF2\xB0\xC9")  // 物品已使用完，快去商店中购买吧
UI_TEXT("ZorvofarmTip10", str_validate_time_format, "str_validate_time_format", "\xD3\xD0\xD0\xA7\xC6\xDA\xA3\xBA%d \xCC\xEC")  // 有效期：%d 天
UI_TEXT("ZorvofarmTip11", str_use_ornament_buy_error_measure, "str_use_ornament_buy_error", "\xD6\xBB")  // 只
UI_TEXT("ZorvofarmTip11", str_present_cao_measure, "str_present_cao_measure", "\xBF\xC3")  // 棵
UI_TEXT("ZorvofarmTip11", str_present_shi_liao_measure, "str_present_shi_liao_measure", "\xB0\xFC")  // 包
UI_TEXT("ZorvofarmTip11", str_presnet_tip1, "str_presnet_tip1", "\xC8\xB7\xB6\xA8\xD4\xF9\xCB\xCD%d%s%s\xC2\xF0\xA3\xBF")  // 确定赠送%d%s%s吗？
UI_TEXT("ZorvofarmTip11", str_presnet_tip2, "str_presnet_tip2", "\xC8\xB7\xB6\xA8\xD4\xF9\xCB\xCD%s\xC2\xF0\xA3\xBF")  // 确定赠送%s吗？
UI_TEXT("ZorvofarmTip11", str_presnet_is_using, "str_presnet_is_using", "\xB8\xC3\xD7\xB0\xCA\xCE\xD5\xFD\xD4\xDA\xCA\xB9\xD3\xC3\xD6\xD0")  // 该装饰正在使用中
UI_TEXT("ZorvofarmTip11", str_present_buy_first, "str_present_buy_first", "\xC7\xEB\xD4\xDA\xC9\xCC\xB5\xEA\xB9\xBA\xC2\xF2\xB8\xC3\xD7\xB0\xCA\xCE")  // 请在商店购买该装饰
UI_TEXT("ZorvofarmTip11", str_present_chose_present, "str_present_chose_present", "\xD1\xA1\xD4\xF1\xD4\xF9\xCB\xCD\xB5\xC4\xCE\xEF\xC6\xB7")  // 选择赠送的物品
UI_TEXT("ZorvofarmTip11", str_presnet_tip3, "str_presnet_tip3", "\xB3\xC9\xB9\xA6\xD4\xF9\xCB\xCD%d%s%s")  // 成功赠送%d%s%s
UI_TEXT("ZorvofarmTip11", str_presnet_tip4, "str_presnet_tip4", "\xB3\xC9\xB9\xA6\xD4\xF9\xCB\xCD%s")  // 成功赠送%s
UI_TEXT("ZorvofarmTip11", str_open_box, "str_open_box", "\xCF\xD6\xD4\xDA\xD2\xAA\xB4\xF2\xBF\xAA%s\xC2\xF0")  // 现在要打开%s吗
UI_TEXT("ZorvofarmTip11", str_present_got_price, "str_present_got_price", "\xD6\xD0\xBD\xB1\xC0\xB2")  // 中奖啦
UI_TEXT("ZorvofarmTip11", str_openMaxgic_box_succeed, "str_openMaxgic_box_succeed", "\xB4\xF2\xBF\xAA\xC4\xA7\xB7\xA8\xCF\xE4\xB3\xC9\xB9\xA6")  // 打开魔法箱成功
UI_TEXT("ZorvofarmTip11", str_openMaxgic_box_fail_1, "str_openMaxgic_box_fail_1", "\xB8\xC3\xCE\xEF\xC6\xB7\xD2\xD1\xBE\xAD\xB2\xBB\xB4\xE6\xD4\xDA\xC1\xCB")  // 该物品已经不存在了
UI_TEXT("ZorvofarmTip11", str_openMaxgic_box_faid_2, "str_openMaxgic_box_faid_2", "\xB7\xFE\xCE\xF1\xC6\xF7\xD4\xDD\xB2\xBB\xD6\xA7\xB3\xD6\xB8\xC3\xB2\xD9\xD7\xF7")  // 服务器暂不支持该操作
UI_TEXT("ZorvofarmTip12", str_float_notify_title, "str_float_notify_title", "\xB9\xAB\xB8\xE6\xA3\xBA")  // 公告：
UI_TEXT("ZorvofarmTip12", str_favoralbe_tip_10, "str_favoralbe_tip_10", "\xC2\xF2" "10\xB8\xF6\xD3\xC5\xBB\xDD")  // 买10个优惠
UI_TEXT("ZorvofarmTip12", str_favorable_tip_30, "str_favorable_tip_30", "\xC2\xF2" "30\xB8\xF6\xD3\xC5\xBB\xDD")  // 买30个优惠
UI_TEXT("ZorvofarmTip12", str_favorable_tip_50, "str_favorable_tip_50", "\xC2\xF2" "50\xB8\xF6\xD3\xC5\xBB\xDD")  // 买50个优惠
UI_TEXT("ZorvofarmTip12", str_buy_num_error_tip, "str_buy_num_error_tip", "\xB9\xBA\xC2\xF2\xCA\xFD\xC1\xBF\xB2\xBB\xC4\xDC\xCE\xAA" "0")  // 购买数量不能为0
UI_TEXT("ZorvofarmTip12", str_favorable_package_text_, "str_favorable_package_text_", "\xD3\xC5\xBB\xDD\xB0\xFC\xA3\xBA")  // 优惠包：
UI_TEXT("ZorvofarmTip12", str_favorable_format_text, "str_favorable_format_text", "(\xBD\xDA\xCA\xA1%0.1f)")  // (节省%0.1f)
UI_TEXT("ZorvofarmTip12", str_leave_msg_show, "str_leave_msg_show", "\xB2\xE9\xBF\xB4\xC1\xF4\xD1\xD4")  // 查看留言
UI_TEXT("ZorvofarmTip12", str_buy_ornament_error, "str_buy_ornament_error", "\xD2\xD1\xBE\xAD\xB9\xBA\xC2\xF2\xC1\xCB\xA3\xAC\xCE\xDE\xD0\xE8\xD4\xD9\xC2\xF2")  // 已经购买了，无需再买
UI_TEXT("ZorvofarmTip12", str_break_btn_text, "str_break_btn_text", "\xCC\xF8\xB9\xFD")  // 跳过
UI_TEXT("ZorvofarmTip12", str_register_tip_in_friendListener, "str_register_tip_in_friendListener", "\xBA\xF3\xCC\xA8\xD7\xA2\xB2\xE1\xD5\xFD\xD4\xDA\xBD\xF8\xD0\xD0\xD6\xD0\xA3\xAC\xBA\xC3\xD3\xD1\xC1\xD0\xB1\xED\xB9\xA6\xC4\xDC\xC7\xEB\xC9\xD4\xBA\xF3\xCA\xB9\xD3\xC3")  // 后台注册正在进行中，好友列表功能请稍后使用
UI_TEXT("ZorvofarmTip12", str_yishuowan_tip, "str_yishuowan_tip", "\xD2\xD1\xCA\xDB\xCD\xEA")  // 已售完
UI_TEXT("ZorvofarmTip12", str_limit_buy_error_tip, "str_limit_buy_error_tip", "\xB8\xC3\xC9\xCC\xC6\xB7\xD2\xD1\xC2\xF4\xCD\xEA\xA3\xAC\xC7\xEB\xC3\xF7\xCC\xEC\xD4\xD9\xC0\xB4\xB0\xC9")  // 该商品已卖完，请明天再来吧
UI_TEXT("ZorvofarmTip12", str_network_error_in_connet, "str_network_error_in_connet", "\xC7\xEB\xC7\xF3\xB3\xAC\xCA\xB1\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF2\xD6\xD8\xCA\xD4\xA3\xA1")  // 请求超时，请稍候重试！
UI_TEXT("ZorvofarmTip12", str_level_tip, "str_level_tip", "\xBC\xB6")  // 级
UI_TEXT("ZorvofarmTip12", str_level_exp, "str_level_exp", "%d\xBC\xB6")  // %d级
UI_TEXT("ZorvofarmTip12", str_no_Animal_error, "str_no_Animal_error", "\xC4\xFA\xB5\xB1\xC7\xB0\xC3\xBB\xD3\xD0\xB6\xAF\xCE\xEF\xBF\xC9\xB2\xE9\xBF\xB4\xA3\xAC\xBF\xEC\xC8\xA5\xCB\xC7\xD1\xF8\xBC\xB8\xD6\xBB\xB0\xC9")  // 您当前没有动物可查看，快去饲养几只吧
UI_TEXT("ZorvofarmTip12", str_bind_account_hint, "str_bind_account_hint", "\xC7\xEB\xCF\xC8\xB0\xF3\xB6\xA8Zorvo\xD5\xCB\xBA\xC5")  // 请先绑定Zorvo账号
UI_TEXT("ZorvofarmTip13", str_tab_log, "str_tab_log", "\xB6\xAF\xCC\xAC")  // 动态
UI_TEXT("ZorvofarmTip13", str_tab_notify, "str_tab_notify", "\xB9\xAB\xB8\xE6")  // 公告
UI_TEXT("ZorvofarmTip13", str_tab_message, "str_tab_message", "\xC1\xF4\xD1\xD4")  // 留言
UI_TEXT("ZorvofarmTip13", str_tab_person_info, "str_tab_person_info", "\xB8\xF6\xC8\xCB\xD0\xC5\xCF\xA2")  // 个人信息
UI_TEXT("ZorvofarmTip13", str_button_sendback, "str_button_sendback", "\xBB\xD8 \xB8\xB4")  // 回 复
UI_TEXT("ZorvofarmTip13", str_button_exit, "str_button_exit", "\xB9\xD8 \xB1\xD5")  // 关 闭
UI_TEXT("ZorvofarmTip13", str_button_show, "str_button_show", "\xB2\xE9 \xBF\xB4")  // 查 看
UI_TEXT("ZorvofarmTip13", str_choose_data, "str_choose_data", "\xD1\xA1\xD4\xF1\xD3\xCE\xCF\xB7\xCA\xFD\xBE\xDD")  // 选择游戏数据
UI_TEXT("ZorvofarmTip13", str_choose_data_hint1, "str_choose_data_hint1", "\xD4\xDA\xBD\xF8\xD0\xD0\xB5\xC7\xC2\xBC\xB9\xFD\xB3\xCC\xD6\xD0\xCA\xB6\xB1\xF0\xB5\xBD\xC4\xE3\xD3\xD0\xC1\xBD\xB8\xF6\xD3\xCE\xCF\xB7\xCA\xFD\xBE\xDD")  // 在进行登录过程中识别到你有两个游戏数据
UI_TEXT("ZorvofarmTip13", str_choose_data_hint2, "str_choose_data_hint2", "\xC4\xE3\xD6\xBB\xC4\xDC\xD1\xA1\xD4\xF1\xC6\xE4\xD6\xD0\xD2\xBB\xB8\xF6\xA3\xAC\xD7\xF7\xCE\xAA\xD2\xD4\xBA\xF3\xB5\xC4\xD3\xCE\xCF\xB7\xCA\xFD\xBE\xDD")  // 你只能选择其中一个，作为以后的游戏数据
UI_TEXT("ZorvofarmTip13", str_Zorvoaccount_bind_fail, "str_Zorvoaccount_bind_fail", "\xB0\xF3\xB6\xA8Zorvo\xD5\xCB\xBA\xC5\xCA\xA7\xB0\xDC")  // 绑定Zorvo账号失败
UI_TEXT("ZorvofarmTip13", str_call_server_hint, "str_call_server_hint", "\xD5\xFD\xD4\xDA\xC1\xAC\xBD\xD3\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF2...")  // 正在连接服务器，请稍候...
UI_TEXT("ZorvofarmTip13", str_nickname_me, "str_nickname_me", "\xCE\xD2")  // 我
UI_TEXT("ZorvofarmTip13", str_preview_context, "str_preview_context", "\xD7\xF3\xD3\xD2\xCD\xCF\xD7\xA7\xBF\xC9\xD2\xD4\xC7\xD0\xBB\xBB\xCA\xD3\xBD\xC7\xC5\xB6")  // 左右拖拽可以切换视角哦
UI_TEXT("ZorvofarmTip14", str_friend_mgr, "str_friend_mgr", "\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1")  // 寻找好友
UI_TEXT("ZorvofarmTip14", str_search_friend, "str_search_friend", "\xCB\xD1\xCB\xF7\xBA\xC3\xD3\xD1")  // 搜索好友
UI_TEXT("ZorvofarmTip14", str_search_friend_desc, "str_search_friend_desc", "\xCD\xA8\xB9\xFD\xEA\xC7\xB3\xC6\xA1\xA2" "EMAIL\xB5\xC8\xCB\xD1\xCB\xF7\xBA\xC3\xD3\xD1")  // 通过昵称、EMAIL等搜索好友
UI_TEXT("ZorvofarmTip14", str_intracity_friend, "str_intracity_friend", "\xCD\xAC\xB3\xC7\xBA\xC3\xD3\xD1")  // 同城好友
UI_TEXT("ZorvofarmTip14", str_intracity_friend_desc, "str_intracity_friend_desc ", "\xCD\xAC\xB3\xC7\xBA\xC3\xD3\xD1\xCD\xC6\xBC\xF6")  // 同城好友推荐
UI_TEXT("ZorvofarmTip14", str_random_friend, "str_random_friend", "\xCC\xEC\xC4\xCF\xB5\xD8\xB1\xB1")  // 天南地北
UI_TEXT("ZorvofarmTip14", str_random_friend_desc, "str_random_friend_desc", "\xCC\xEC\xC4\xCF\xB5\xD8\xB1\xB1\xBA\xC3\xD3\xD1\xCD\xC6\xBC\xF6")  // 天南地北好友推荐
UI_TEXT("ZorvofarmTip14", str_recommend_by_msg, "str_recommend_by_msg", "\xB6\xCC\xD0\xC5\xCD\xC6\xBC\xF6")  // 短信推荐
UI_TEXT("ZorvofarmTip14", str_recommend_by_msg_desc, "str_recommend_by_msg_desc", "\xCD\xA8\xB9\xFD\xB6\xCC\xD0\xC5\xCF\xF2\xBA\xC3\xD3\xD1\xCD\xC6\xBC\xF6")  // 通过短信向好友推荐
UI_TEXT("ZorvofarmTip14", str_invite_friend2, "str_invite_friend2", "\xD1\xFB\xC7\xEB")  // 邀请
UI_TEXT("ZorvofarmTip14", str_invite_friend_desc2, "str_invite_friend_desc2", "\xD1\xFB\xC7\xEB\xC1\xB4\xBD\xD3\xA1\xA2\xD3\xCA\xCF\xE4\xC1\xAA\xCF\xB5\xC8\xCB\xA1\xA2MSN\xB5\xC8\n\xB7\xBD\xCA\xBD\xBF\xEC\xBD\xDD\xB1\xE3\xC0\xFB\xB5\xC4\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1")  // 邀请链接、邮箱联系人、MSN等⏎方式快捷便利的寻找好友
UI_TEXT("ZorvofarmTip14", str_addr_book_importing, "str_addr_book_importing", "\xCD\xA8\xD1\xB6\xC2\xBC\xB5\xBC\xC8\xEB")  // 通讯录导入
UI_TEXT("ZorvofarmTip14", str_addr_book_importing_desc, "str_addr_book_importing_desc", "\xCD\xA8\xB9\xFD\xB5\xBC\xC8\xEB\xCD\xA8\xD1\xB6\xC2\xBC\xB5\xC4\xB7\xBD\xCA\xBD\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1")  // 通过导入通讯录的方式寻找好友
UI_TEXT("ZorvofarmTip14", str_search_result_fmt, "str_search_result_fmt", "\xCB\xD1\xCB\xF7\"%s\"\xB5\xC4\xBD\xE1\xB9\xFB")  // 搜索"%s"的结果
UI_TEXT("ZorvofarmTip14", str_search, "str_search", "\xCB\xD1\xCB\xF7")  // 搜索
UI_TEXT("ZorvofarmTip14", str_add_all, "str_add_all", "\xC8\xAB\xB2\xBF\xCC\xED\xBC\xD3")  // 全部添加
UI_TEXT("ZorvofarmTip14", str_next_batch, "str_next_batch", "\xBB\xBB\xD2\xBB\xC5\xFA")  // 换一批
UI_TEXT("ZorvofarmTip14", str_Zorvopassport_importing, "str_Zorvopassport_importing", "Dialbook\xB5\xBC\xC8\xEB")  // Dialbook导入
UI_TEXT("ZorvofarmTip14", str_Zorvopassport_importing_desc, "str_Zorvopassport_importing_desc", "\xCD\xA8\xB9\xFD" "Dialbook\xD7\xD4\xB6\xAF\xB5\xBC\xC8\xEB\xCD\xA8\n\xD1\xB6\xC2\xBC\xCE\xC4\xBC\xFE\xC0\xB4\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1")  // 通过Dialbook自动导入通⏎讯录文件来寻找好友
UI_TEXT("ZorvofarmTip14", str_outlook_importing, "str_outlook_importing", "Outlook\xB5\xBC\xC8\xEB")  // Outlook导入
UI_TEXT("ZorvofarmTip14", str_outlook_importing_desc, "str_outlook_importing_desc", "\xB5\xBC\xC8\xEBOutlook\xD6\xD0\xB5\xC4\xC1\xAA\xCF\xB5\xC8\xCB\xD0\xC5\xCF\xA2\n\xC0\xB4\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1")  // 导入Outlook中的联系人信息⏎来寻找好友
UI_TEXT("ZorvofarmTip14", str_file_importing, "str_file_importing", "\xCD\xA8\xD1\xB6\xC2\xBC\xCE\xC4\xBC\xFE")  // 通讯录文件
UI_TEXT("ZorvofarmTip14", str_file_importing_desc, "str_file_importing_desc", "\xCA\xD6\xB6\xAF\xB5\xBC\xC8\xEB\xCE\xC4\xBC\xFE\xD1\xB0\xD5\xD2\xBA\xC3\xD3\xD1\xA3\xAC\xD6\xA7\xB3\xD6\n\xB8\xF1\xCA\xBD\xA3\xBA" "Excel\xA1\xA2XML\xA1\xA2vCard\xA1\xA2" "CSV")  // 手动导入文件寻找好友，支持⏎格式：Excel、XML、vCard、CSV
UI_TEXT("ZorvofarmTip14", str_next_step, "str_next_step", "\xCF\xC2\xD2\xBB\xB2\xBD")  // 下一步
UI_TEXT("ZorvofarmTip14", str_invite_all, "str_invite_all", "\xC8\xAB\xB2\xBF\xD1\xFB\xC7\xEB")  // 全部邀请
UI_TEXT("ZorvofarmTip14", str_importing_done, "str_importing_done", "\xCD\xEA\xB3\xC9")  // 完成
UI_TEXT("ZorvofarmTip14", str_add_friend, "str_add_friend", "\xCC\xED\xBC\xD3")  // 添加
UI_TEXT("ZorvofarmTip14", str_friend_adding_done, "str_friend_adding_done", "\xCC\xED\xBC\xD3\xBA\xC3\xD3\xD1\xB3\xC9\xB9\xA6")  // 添加好友成功
UI_TEXT("ZorvofarmTip14", str_friend_adding_failed, "str_friend_adding_failed", "\xCC\xED\xBC\xD3\xBA\xC3\xD3\xD1\xCA\xA7\xB0\xDC")  // 添加好友失败
UI_TEXT("ZorvofarmTip14", str_invitation_done, "str_invitation_done", "\xB7\xA2\xCB\xCD\xD1\xFB\xC7\xEB\xB3\xC9\xB9\xA6")  // 发送邀请成功
UI_TEXT("ZorvofarmTip14", str_invitation_failed, "str_invitation_failed", "\xB7\xA2\xCB\xCD\xD1\xFB\xC7\xEB\xCA\xA7\xB0\xDC")  // 发送邀请失败
UI_TEXT("ZorvofarmTip14", str_fail_to_import, "str_fail_to_import", "\xB5\xBC\xC8\xEB\xCA\xA7\xB0\xDC")  // 导入失败
UI_TEXT("ZorvofarmTip14", str_importing, "str_importing", "\xD5\xFD\xD4\xDA\xB5\xBC\xC8\xEB")  // 正在导入
UI_TEXT("ZorvofarmTip14", str_nobody_need_invite, "str_nobody_need_invite", "\xC3\xBB\xD3\xD0\xD0\xE8\xD2\xAA\xD1\xFB\xC7\xEB\xB5\xC4\xBA\xC3\xD3\xD1")  // 没有需要邀请的好友
UI_TEXT("ZorvofarmTip14", str_invitation_tipinfo_fmt, "str_invitation_tipinfo_fmt", "\xC1\xAA\xCF\xB5\xC8\xCB\xD6\xD0\xD3\xD0%d\xCE\xBB\xCE\xB4\xD7\xA2\xB2\xE1\xA3\xAC\xC4\xFA\xBF\xC9\xD2\xD4\xD1\xFB\xC7\xEB\xCB\xFB\xC3\xC7")  // 联系人中有%d位未注册，您可以邀请他们
UI_TEXT("ZorvofarmTip14", str_no_record_of_searching_result, "str_no_record_of_searching_result", "\xC3\xBB\xD3\xD0\xCB\xD1\xCB\xF7\xB5\xBD\xCE\xB4\xBC\xD3\xBA\xC3\xD3\xD1\xB5\xC4\xD3\xC3\xBB\xA7")  // 没有搜索到未加好友的用户
UI_TEXT("ZorvofarmTip14", str_importing_nothing_tip_info, "str_importing_nothing_tip_info", "\xC3\xBB\xD3\xD0\xC1\xAA\xCF\xB5\xC8\xCB\xBF\xC9\xD2\xD4\xCC\xED\xBC\xD3\xCE\xAA\xBA\xC3\xD3\xD1\xA3\xA1")  // 没有联系人可以添加为好友！
UI_TEXT("ZorvofarmTip14", str_Zorvoplayer_count_tip_info_fmt, "str_Zorvoplayer_count_tip_info_fmt", "\xD2\xD1\xBE\xAD\xD3\xD0%d\xB8\xF6\xBA\xC3\xD3\xD1\xBC\xD3\xC8\xEB\xA1\xB6Zorvo\xC4\xC1\xB3\xA1\xA1\xB7\xC1\xCB")  // 已经有%d个好友加入《Zorvo牧场》了
UI_TEXT("ZorvofarmTip14", str_unknown_friend_name, "str_unknown_friend_name", "\xCE\xB4\xD6\xAA")  // 未知
UI_TEXT("ZorvofarmTip14", str_first_page_of_friend, "str_first_page_of_friend", "\xCA\xD7\xD2\xB3")  // 首页
UI_TEXT("ZorvofarmTip14", str_last_page_of_friend, "str_last_page_of_friend", "\xCE\xB2\xD2\xB3")  // 尾页
UI_TEXT("ZorvofarmTip14", str_fail_to_request, "str_fail_to_request", "\xB2\xD9\xD7\xF7\xC6\xB5\xB7\xB1\xA3\xAC\xB5\xBC\xD6\xC2\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC\xA3\xA1")  // 操作频繁，导致请求失败！
UI_TEXT("ZorvofarmTip14", str_return, "str_return", "\xD6\xD8\xD0\xC2\xCB\xD1\xCB\xF7")  // 重新搜索
UI_TEXT("ZorvofarmTip14", str_freq_optn, "str_freq_optn", "\xB3\xA3\xD3\xC3\xB2\xD9\xD7\xF7")  // 常用操作
UI_TEXT("ZorvofarmTip14", str_intra_friend_limit_tip, "str_intra_friend_limit_tip", "\xD2\xD1\xB4\xEF\xB5\xBD\xC3\xBF\xC8\xD5\xBA\xC3\xD3\xD1\xCD\xC6\xBC\xF6\xC9\xCF\xCF\xDE\xA3\xA1")  // 已达到每日好友推荐上限！
UI_TEXT("ZorvofarmTip14", str_no_friends_can_added, "str_no_friends_can_added", "\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xD4\xCC\xED\xBC\xD3\xB5\xC4\xBA\xC3\xD3\xD1")  // 没有可以添加的好友
UI_TEXT("ZorvofarmTip14", str_friend_added, "str_friend_added", "\xCC\xED\xBC\xD3\xB3\xC9\xB9\xA6")  // 添加成功
UI_TEXT("ZorvofarmTip14", str_friend_adding, "str_friend_adding", "\xD5\xFD\xD4\xDA\xCC\xED\xBC\xD3")  // 正在添加
