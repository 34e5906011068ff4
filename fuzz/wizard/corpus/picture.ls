Pexscript v1.0
page
label(120,10,376,"A picture with a caption under it.")
label(120,56,376,"Picture file (keep it in the folder of your page):")
label(8,120,488,"Describe the picture for readers who cannot see it:")
label(8,180,488,"Caption:")
label(8,246,150,"Width in pixels:")
label(8,284,150,"Place on the page:")
tbox("picture","photo.jpg",120,76,340,19)
tbox("alttext","A photo",8,140,488,19)
tbox("caption","My photo",8,200,488,19)
tbox("picwidth","320",160,242,80,19)
selecter(470,76,"picture","JPEG pictures","jpg","PNG pictures","png","GIF pictures","gif")
check("framed",280,284,216,"Frame around the picture","1","0")
list("placement",160,284,100,64,"center","left","right")
image(8,8,96,96,"picture.png")
html
<table align="placement%" border="0" cellpadding="4"><tr><td align="center">
<img src="picture%" alt="alttext%" width="picwidth%" border="framed%">
</td></tr><tr><td align="center"><i>caption%</i></td></tr></table>
